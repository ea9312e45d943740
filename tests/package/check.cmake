# Installs the build tree into a scratch prefix, then configures, builds and runs
# the consumer project against that prefix alone.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(header VantoRixInfo/VantoRixInfoExport.h HadroDevService/DebugMessageMgr.h
               VantoRixElementUI/TitleBar.h lib/cmake/VantoRixInfo/VantoRixInfoConfigVersion.cmake)
    if(NOT EXISTS ${prefix}/include/${header} AND NOT EXISTS ${prefix}/${header})
        message(FATAL_ERROR "not installed: ${header}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build
                        -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "consumer configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "consumer build failed: ${rc}")
endif()
execute_process(COMMAND ${WORK_DIR}/build/consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "consumer run failed: ${rc}")
endif()
message(STATUS "consumer linked and ran against ${prefix}")
