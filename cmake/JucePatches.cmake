# Mends to the JUCE 7.0.5 that Debian ships, kept as patch files in cmake/juce-patches/ and applied
# at configure time to copies in the build tree. Debian's files stay as they are. A patch that no
# longer applies exactly (another JUCE version, an edited patch) stops the configure.
#
# Each *.patch is a unified diff relative to JUCE's modules folder ("--- a/juce_opengl/...",
# "+++ b/juce_opengl/..."), applied in name order. JUCE's files have CRLF line ends, and so do the
# patches' lines (.gitattributes keeps them byte for byte). What is copied follows from the paths
# the patches name:
# - a file of the plug-in wrappers' module, or of a module whose own sources reach it by relative
#   includes (juce_opengl's native files, say): the whole module is copied, and its targets compile
#   the copy's sources. Only the wrappers' targets (compiled into the plug-in's formats alone) take
#   the copies first on their include path; the framework libraries that compile JUCE keep their
#   flags, and with them the compiler cache.
# - a header of another module that the wrappers include by its <module/...> name (the VST3
#   wrapper's juce_VST3Common.h, say): that file alone is copied, and only the wrappers see it. JUCE's
#   hosting code keeps Debian's copy, so a hunk there may change only what the wrappers use.

set (corvane_juce_patches_dir ${PROJECT_SOURCE_DIR}/cmake/juce-patches)
set (corvane_juce_patched_modules_dir ${CMAKE_BINARY_DIR}/juce-patched-modules)

# corvane_patch_juce_modules ()
# Call right after find_package (JUCE): makes the copies and points the modules' targets at them.
function (corvane_patch_juce_modules)
    file (GLOB patches CONFIGURE_DEPENDS ${corvane_juce_patches_dir}/*.patch)
    list (SORT patches)
    set_property (DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    set (client juce_audio_plugin_client)
    set (modules "")
    set (single_files "")
    set (fingerprint "${JUCE_MODULES_DIR}")
    foreach (patch_file ${patches})
        file (STRINGS ${patch_file} touched REGEX "^\\+\\+\\+ b/juce_[a-z_0-9]+/")
        foreach (line ${touched})
            string (REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]+).*" "\\1" path "${line}")
            string (REGEX REPLACE "/.*" "" module "${path}")
            if (NOT IS_DIRECTORY ${JUCE_MODULES_DIR}/${module})
                message (FATAL_ERROR "JUCE patch ${patch_file}: no module ${module} in ${JUCE_MODULES_DIR}")
            endif ()
            execute_process (COMMAND grep -rlF "<${path}>" ${JUCE_MODULES_DIR}/${client} ${JUCE_MODULES_DIR}
                             OUTPUT_VARIABLE includers)
            if (NOT module STREQUAL client AND includers MATCHES "^${JUCE_MODULES_DIR}/${client}/")
                list (APPEND single_files ${path})
            elseif (NOT module STREQUAL client AND includers)
                message (FATAL_ERROR "JUCE patch ${patch_file} changes ${path}, which other code includes as <${path}>:\n${includers}")
            else ()
                list (APPEND modules ${module})
            endif ()
        endforeach ()
        file (SHA256 ${patch_file} patch_hash)
        string (APPEND fingerprint ";${patch_file}=${patch_hash}")
    endforeach ()
    list (REMOVE_DUPLICATES modules)
    list (REMOVE_DUPLICATES single_files)

    # Copy and patch again only when the patches changed, so a reconfigure leaves the copies' times
    # alone and rebuilds nothing.
    set (root ${corvane_juce_patched_modules_dir})
    set (stamp ${root}.stamp)
    set (old_fingerprint "")
    if (EXISTS ${stamp})
        file (READ ${stamp} old_fingerprint)
    endif ()
    if (NOT old_fingerprint STREQUAL fingerprint OR NOT EXISTS ${root})
        file (REMOVE ${stamp})
        file (REMOVE_RECURSE ${root})
        file (MAKE_DIRECTORY ${root})
        foreach (module ${modules})
            file (COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${root})
        endforeach ()
        foreach (path ${single_files})
            get_filename_component (folder ${root}/${path} DIRECTORY)
            file (COPY ${JUCE_MODULES_DIR}/${path} DESTINATION ${folder})
        endforeach ()
        find_program (CORVANE_PATCH_PROGRAM patch REQUIRED)
        foreach (patch_file ${patches})
            execute_process (COMMAND ${CORVANE_PATCH_PROGRAM} -p1 --forward --batch --fuzz=0
                                     --no-backup-if-mismatch --reject-file=- -i ${patch_file}
                             WORKING_DIRECTORY ${root}
                             RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
            if (failed)
                file (REMOVE_RECURSE ${root})
                message (FATAL_ERROR "JUCE patch ${patch_file} does not apply to ${JUCE_MODULES_DIR}:\n${output}")
            endif ()
        endforeach ()
        file (WRITE ${stamp} "${fingerprint}")
    endif ()

    foreach (module ${modules})
        set (targets ${module})
        if (module STREQUAL client)
            list (APPEND targets ${client}_utils)
            foreach (kind VST VST3 AU AUv3 AAX LV2 Standalone Unity)
                list (APPEND targets ${client}_${kind})
            endforeach ()
        endif ()
        foreach (target ${targets})
            if (NOT TARGET ${target})
                continue ()
            endif ()
            get_target_property (sources ${target} INTERFACE_SOURCES)
            if (sources)
                string (REPLACE "${JUCE_MODULES_DIR}/${module}/" "${root}/${module}/" sources "${sources}")
                set_property (TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
            endif ()
            get_target_property (module_path ${target} INTERFACE_JUCE_MODULE_PATH)
            if (module_path)
                set_property (TARGET ${target} PROPERTY INTERFACE_JUCE_MODULE_PATH ${root})
            endif ()
        endforeach ()
    endforeach ()
endfunction ()
