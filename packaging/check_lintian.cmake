# cmake -DBUILD=build-dir -DOUT=dir -DLINTIAN=lintian -P check_lintian.cmake
# Makes the Debian packages of the build with cpack and fails when lintian
# reports an error, a warning or a program without a manual page.
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -B ${OUT} WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE result OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${result}\n${log}")
endif()
file(GLOB debs ${OUT}/*.deb)
if(NOT debs)
  message(FATAL_ERROR "cpack made no .deb in ${OUT}")
endif()
execute_process(COMMAND ${LINTIAN} --allow-root ${debs} RESULT_VARIABLE result OUTPUT_VARIABLE report
                ERROR_VARIABLE report)
message(STATUS "lintian:\n${report}")
if(report MATCHES "(^|\n)[EW]: " OR report MATCHES "no-manual-page")
  message(FATAL_ERROR "lintian reports errors, warnings or a missing manual page:\n${report}")
endif()
