# Installs the build tree into a scratch prefix (INSTALL_LIBDIR and INSTALL_INCLUDEDIR
# are the build's install folders, relative to the prefix), then configures, builds
# and runs the consumer project against that prefix alone. A consumer on the other Qt major
# must get the package's own error at configure time, whichever it finds first.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc)
if(rc)
    message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(file ${INSTALL_INCLUDEDIR}/VantoRixInfo/VantoRixInfoExport.h
             ${INSTALL_INCLUDEDIR}/HadroDevService/DebugMessageMgr.h
             ${INSTALL_INCLUDEDIR}/VantoRixElementUI/TitleBar.h
             ${INSTALL_LIBDIR}/cmake/VantoRixInfo/VantoRixInfoConfigVersion.cmake)
    if(NOT EXISTS ${prefix}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(QT_MAJOR EQUAL 5)
    set(other_qt 6)
else()
    set(other_qt 5)
endif()
foreach(order BEFORE AFTER)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/mismatch-${order}
                            -DCMAKE_PREFIX_PATH=${prefix} -DCONSUMER_QT_${order}=${other_qt}
                            -DEXPECTED_QT_MAJOR=${QT_MAJOR}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc EQUAL 0)
        message(FATAL_ERROR "a consumer finding Qt ${other_qt} ${order} the package configured")
    endif()
    # CMake wraps long messages; compare with the line breaks folded.
    string(REGEX REPLACE "[ \t\r\n]+" " " err_flat "${err}")
    if(NOT err_flat MATCHES "built with Qt ${QT_MAJOR}, but this project [a-z ]*uses Qt ${other_qt}")
        message(FATAL_ERROR "a consumer finding Qt ${other_qt} ${order} the package failed "
                            "without the package's error:\n${err}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build
                        -DCMAKE_PREFIX_PATH=${prefix} -DEXPECTED_QT_MAJOR=${QT_MAJOR}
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
