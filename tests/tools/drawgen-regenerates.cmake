# Runs the drawing generator into an empty folder and compares what it wrote with the committed
# resources, byte for byte.
#     cmake -DGENERATOR=<corvane-drawgen> -DSOURCE=<source folder> -DOUTPUT=<scratch folder> -P drawgen-regenerates.cmake
file (REMOVE_RECURSE ${OUTPUT})
file (MAKE_DIRECTORY ${OUTPUT})
execute_process (COMMAND ${GENERATOR} ${SOURCE} ${OUTPUT} RESULT_VARIABLE result)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "corvane-drawgen failed: ${result}")
endif ()

foreach (name KVDrawing.json KVDrawing.json.gz 0007_i18n.gz)
    execute_process (COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT}/${name} ${SOURCE}/resources/${name}
                     RESULT_VARIABLE different)
    if (different)
        message (FATAL_ERROR "resources/${name} differs from the generator's output: run `corvane-drawgen . resources` "
                             "(the build embeds KVDrawing.json.gz)")
    endif ()
endforeach ()
