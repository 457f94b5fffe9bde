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
    cmake_parse_arguments (ARG "" "DIR" "LINKS;CLIPBOARD" ${ARGN})
    file (GLOB tests CONFIGURE_DEPENDS ${ARG_DIR}/*Test.cpp)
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

# JUCE's module headers are most of what a file of the framework layers compiles. They are
# precompiled once for the libraries and once for the programs (GCC takes no header precompiled
# with -fPIC into a -fPIE compilation), and every other target that reads them through corvane_juce
# reuses one of the two: same flags, same JUCE definitions. corvane_share_juce_pch () hands them out
# after all targets exist.
set (corvane_juce_pch_headers
     <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_graphics/juce_graphics.h>
     <juce_gui_basics/juce_gui_basics.h> <juce_audio_basics/juce_audio_basics.h>
     <juce_audio_processors/juce_audio_processors.h> <juce_opengl/juce_opengl.h>)

# ccache takes a compilation that reads a precompiled header from the cache only when told that
# the header's macros and time stamps may be overlooked. Added to whatever ccache is set to (as it
# is when the build is configured) for our C++ compilations, so a machine without ccache, or one
# configured without the launcher, is untouched.
if (CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
    execute_process (COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} --get-config sloppiness
                     OUTPUT_VARIABLE corvane_ccache_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string (REGEX REPLACE "[ ,]+" ";" corvane_ccache_sloppiness "${corvane_ccache_sloppiness}")
    list (APPEND corvane_ccache_sloppiness pch_defines time_macros)
    list (REMOVE_DUPLICATES corvane_ccache_sloppiness)
    list (JOIN corvane_ccache_sloppiness "," corvane_ccache_sloppiness)
    set (CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=${corvane_ccache_sloppiness} ${CMAKE_CXX_COMPILER_LAUNCHER})
endif ()

# corvane_reads_juce (<target> <result variable>)
# TRUE when <target> compiles against JUCE's headers through corvane_juce alone; FALSE for targets
# that link JUCE's modules themselves (corvane_juce, the plug-in's formats: definitions of their
# own) and for those that never see JUCE.
function (corvane_reads_juce target result)
    set (${result} FALSE PARENT_SCOPE)
    get_target_property (pending ${target} LINK_LIBRARIES)
    set (seen "")
    set (through_corvane_juce FALSE)
    while (pending)
        list (POP_FRONT pending name)
        # Link-only entries (private dependencies of static libraries) give no headers.
        if (NOT name OR name MATCHES "^\\$<LINK_ONLY:" OR name IN_LIST seen)
            continue ()
        endif ()
        list (APPEND seen ${name})
        if (name STREQUAL "corvane_juce")
            set (through_corvane_juce TRUE)
        elseif (name MATCHES "^juce::" AND NOT name MATCHES "^juce::juce_recommended_")
            return ()
        elseif (TARGET ${name})
            get_target_property (more ${name} INTERFACE_LINK_LIBRARIES)
            if (more)
                list (APPEND pending ${more})
            endif ()
        endif ()
    endwhile ()
    set (${result} ${through_corvane_juce} PARENT_SCOPE)
endfunction ()

# corvane_reads_juce_headers (<file> <result variable>)
# TRUE when <file> includes a JUCE module header, itself or through the project's headers it
# includes ("folder/File.h" from the source root or beside the file). Remembered per file.
function (corvane_reads_juce_headers file result)
    get_property (known GLOBAL PROPERTY corvane_reads_juce_${file} SET)
    if (known)
        get_property (reads GLOBAL PROPERTY corvane_reads_juce_${file})
        set (${result} ${reads} PARENT_SCOPE)
        return ()
    endif ()
    # Marked first, so an include cycle ends.
    set_property (GLOBAL PROPERTY corvane_reads_juce_${file} FALSE)
    set (reads FALSE)
    file (STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component (folder ${file} DIRECTORY)
    foreach (line ${includes})
        if (line MATCHES "<juce_[a-z_]+/")
            set (reads TRUE)
            break ()
        endif ()
        if (NOT line MATCHES "\"([^\"]+)\"")
            continue ()
        endif ()
        set (name ${CMAKE_MATCH_1})
        foreach (candidate ${folder}/${name} ${PROJECT_SOURCE_DIR}/${name})
            if (EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
                cmake_path (NORMAL_PATH candidate)
                corvane_reads_juce_headers (${candidate} included_reads)
                if (included_reads)
                    set (reads TRUE)
                endif ()
                break ()
            endif ()
        endforeach ()
        if (reads)
            break ()
        endif ()
    endforeach ()
    set_property (GLOBAL PROPERTY corvane_reads_juce_${file} ${reads})
    set (${result} ${reads} PARENT_SCOPE)
endfunction ()

# corvane_share_juce_pch ()
# Call once, after every target is defined: the two precompiled JUCE headers, reused by each library
# and program that reads JUCE through corvane_juce. Only sources that include JUCE take it: loading
# the header costs a source that never reads JUCE more than it saves. A source with compile options
# of its own (an instruction-set kernel) compiles without it: GCC refuses a header precompiled with
# other flags.
function (corvane_share_juce_pch)
    set (carrier_source ${CMAKE_BINARY_DIR}/juce-pch/carrier.cpp)
    file (CONFIGURE OUTPUT ${carrier_source} CONTENT "int main () { return 0; }\n")
    add_library (corvane_juce_pch_library STATIC ${carrier_source})
    add_executable (corvane_juce_pch_program ${carrier_source})
    foreach (carrier corvane_juce_pch_library corvane_juce_pch_program)
        target_link_libraries (${carrier} PRIVATE corvane_juce corvane_warnings)
        target_precompile_headers (${carrier} PRIVATE ${corvane_juce_pch_headers})
    endforeach ()

    set (folders ${PROJECT_SOURCE_DIR})
    while (folders)
        list (POP_FRONT folders folder)
        get_property (subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list (APPEND folders ${subfolders})
        get_property (targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach (target ${targets})
            get_target_property (type ${target} TYPE)
            if (target MATCHES "^corvane_juce_pch_" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
                continue ()
            endif ()
            corvane_reads_juce (${target} reads_juce)
            if (NOT reads_juce)
                continue ()
            endif ()
            get_target_property (sources ${target} SOURCES)
            set (takers "")
            set (others "")
            foreach (source ${sources})
                if (source MATCHES "^\\$<")
                    continue ()
                endif ()
                cmake_path (ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
                get_source_file_property (options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
                get_source_file_property (flags ${source} TARGET_DIRECTORY ${target} COMPILE_FLAGS)
                set (reads_juce FALSE)
                if (source MATCHES "\\.(cpp|cc|cxx)$" AND EXISTS ${source})
                    corvane_reads_juce_headers (${source} reads_juce)
                endif ()
                if (options OR flags OR NOT reads_juce)
                    list (APPEND others ${source})
                else ()
                    list (APPEND takers ${source})
                endif ()
            endforeach ()
            if (NOT takers)
                continue ()
            endif ()
            if (type STREQUAL "EXECUTABLE")
                target_precompile_headers (${target} REUSE_FROM corvane_juce_pch_program)
            else ()
                target_precompile_headers (${target} REUSE_FROM corvane_juce_pch_library)
            endif ()
            if (others)
                set_source_files_properties (${others} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif ()
        endforeach ()
    endwhile ()
endfunction ()
