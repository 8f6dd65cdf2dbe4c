# Starts zhitu with a fresh data folder, asks for a screenshot and checks that a PNG came out.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The servers point at a closed local port: the home page's start-up request must fail fast and
# never leave the machine.
execute_process(COMMAND ${ZHITU} --data-dir ${WORK}/data --screenshot ${WORK}/window.png
        --main-server http://127.0.0.1:9/api/ --old-server http://127.0.0.1:9/api/
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zhitu exited with ${rc}: ${out} ${err}")
endif()
file(READ ${WORK}/window.png head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "no PNG written: ${out}")
endif()
# --help ends the process while start-up is under way (threads included): a few times, since a
# race there shows only now and then. The demo reads the server options from it.
foreach(run RANGE 1 5)
    execute_process(COMMAND ${ZHITU} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "--screenshot")
        message(FATAL_ERROR "zhitu --help failed (${rc}) on run ${run}: ${out} ${err}")
    endif()
endforeach()
# Libraries that only some screens need are opened when first used, never linked into the
# program: linked, each is mapped and relocated before main() runs at every start (QtWebEngine
# alone costs about 28 MB).
execute_process(COMMAND readelf -d ${ZHITU} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${ZHITU}")
endif()
foreach(lib WebEngine Multimedia Positioning NetworkAuth libstrophe libvlc opencore)
    if(dynamic MATCHES "NEEDED[^\n]*${lib}")
        message(FATAL_ERROR "zhitu links ${lib}: it must open it when first used")
    endif()
endforeach()
