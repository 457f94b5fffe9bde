# Shared build helpers. Each layer folder is one library whose sources are found by pattern, so
# adding a class means adding its files, not editing a list.

# Compiler warnings of JUCE's recommended set, for our own targets.
add_library (corvane_warnings INTERFACE)
target_link_libraries (corvane_warnings INTERFACE juce::juce_recommended_warning_flags)

# corvane_layer (NAME <target> SOURCES <glob patterns...> LINKS <targets...>)
# A static library of the matching sources, or an interface library while the layer is empty.
function (corvane_layer)
    cmake_parse_arguments (ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
    file (GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES})
    list (FILTER sources EXCLUDE REGEX "Test\\.cpp$")
    if (sources)
        add_library (${ARG_NAME} STATIC ${sources})
        target_include_directories (${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries (${ARG_NAME} PUBLIC ${ARG_LINKS} PRIVATE corvane_warnings)
    else ()
        add_library (${ARG_NAME} INTERFACE)
        target_include_directories (${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries (${ARG_NAME} INTERFACE ${ARG_LINKS})
    endif ()
endfunction ()

# corvane_tests (DIR <folder> LINKS <targets...> [CLIPBOARD <test programs...>])
# One GoogleTest executable per *Test.cpp in the folder, registered with CTest. The programs named
# after CLIPBOARD write and read the X clipboard, which every program on the display shares: their
# tests never run beside one another.
function (corvane_tests)
    cmake_parse_arguments (ARG "" "DIR" "LINKS;CLIPBOARD;EXCLUDE" ${ARGN})
    # Tests mirror the source tree, up to two folders deep; EXCLUDE names subfolders another call owns.
    file (GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/*Test.cpp ${ARG_DIR}/*/*Test.cpp ${ARG_DIR}/*/*/*Test.cpp)
    foreach (excluded ${ARG_EXCLUDE})
        list (FILTER tests EXCLUDE REGEX "/${ARG_DIR}/${excluded}/")
    endforeach ()
    foreach (test_source ${tests})
        get_filename_component (test_name ${test_source} NAME_WE)
        add_executable (${test_name} ${test_source})
        target_link_libraries (${test_name} PRIVATE ${ARG_LINKS} GTest::gmock GTest::gtest_main corvane_warnings)
        target_include_directories (${test_name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        set (lock "")
        if (test_name IN_LIST ARG_CLIPBOARD)
            set (lock PROPERTIES RESOURCE_LOCK x11-clipboard)
        endif ()
        gtest_discover_tests (${test_name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                              WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} ${lock})
    endforeach ()
endfunction ()

# corvane_benchmarks (DIR <folder> LINKS <targets...>)
# One Google Benchmark executable per .cpp in the folder; built, never run by CI.
function (corvane_benchmarks)
    cmake_parse_arguments (ARG "" "DIR" "LINKS" ${ARGN})
    file (GLOB benches CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    foreach (bench_source ${benches})
        get_filename_component (bench_name ${bench_source} NAME_WE)
        add_executable (${bench_name} ${bench_source})
        target_link_libraries (${bench_name} PRIVATE ${ARG_LINKS} benchmark::benchmark_main corvane_warnings)
        target_include_directories (${bench_name} PRIVATE ${PROJECT_SOURCE_DIR})
    endforeach ()
endfunction ()

# corvane_tsan_tests (DIR <folder> [LINKS <targets...>])
# One small GoogleTest program per *Test.cpp in the folder, built with ThreadSanitizer and
# registered with CTest. They compile no JUCE module, so the sanitizer reports only on our own
# lock-free hand-over types, not on third-party code it cannot see into.
function (corvane_tsan_tests)
    cmake_parse_arguments (ARG "" "DIR" "LINKS" ${ARGN})
    file (GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/*Test.cpp)
    foreach (test_source ${tests})
        get_filename_component (test_name ${test_source} NAME_WE)
        add_executable (${test_name} ${test_source})
        target_compile_options (${test_name} PRIVATE -fsanitize=thread -g -O1)
        target_link_options (${test_name} PRIVATE -fsanitize=thread)
        target_link_libraries (${test_name} PRIVATE ${ARG_LINKS} GTest::gtest_main corvane_warnings)
        target_include_directories (${test_name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        add_test (NAME ${test_name} COMMAND ${test_name})
        set_tests_properties (${test_name} PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
    endforeach ()
endfunction ()

# corvane_embed (<target> TEXT|BYTES <resource> <generated source name>)
# Builds a file under resources/ into <target>: tools/embed writes it into a source in the build
# folder whenever the file changes (TEXT: the factory presets as string literals; BYTES: an array in
# the KVResources namespace). The generated source is only data, so it skips the JUCE header.
function (corvane_embed target mode resource source_name)
    set (source ${CMAKE_BINARY_DIR}/embedded/${source_name})
    string (TOLOWER ${mode} option)
    # Run from the source folder with the relative name, so the generated comment names the
    # resource as the tree does, whichever folder the build is in.
    add_custom_command (OUTPUT ${source}
                        COMMAND corvane-embed --${option} ${resource} ${source}
                        DEPENDS corvane-embed ${PROJECT_SOURCE_DIR}/${resource}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        COMMENT "Embedding ${resource}"
                        VERBATIM)
    target_sources (${target} PRIVATE ${source})
    set_source_files_properties (${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction ()
