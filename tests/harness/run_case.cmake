# Runs one harness case: quellwin-sim CASE.sim must print exactly CASE.expected.
# With -DREGENERATE=ON the expected file is rewritten from the output instead.
get_filename_component(case_dir ${CASE} DIRECTORY)
get_filename_component(case_name ${CASE} NAME_WE)
set(expected_file ${case_dir}/${case_name}.expected)

execute_process(COMMAND ${SIM} ${CASE}
                WORKING_DIRECTORY ${case_dir}
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)

if(REGENERATE)
  file(WRITE ${expected_file} "${actual}")
  message(STATUS "wrote ${expected_file}")
  if(NOT status EQUAL 0)
    message(WARNING "${case_name}: quellwin-sim exited with ${status}\n${errors}")
  endif()
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "${case_name}: quellwin-sim exited with ${status}\n${errors}\n${actual}")
endif()
if(NOT EXISTS ${expected_file})
  message(FATAL_ERROR "${case_name}: no ${expected_file}; regenerate with the harness-regenerate target")
endif()
file(READ ${expected_file} expected)
if(NOT actual STREQUAL expected)
  set(actual_file ${CMAKE_CURRENT_BINARY_DIR}/${case_name}.actual)
  file(WRITE ${actual_file} "${actual}")
  execute_process(COMMAND diff -u ${expected_file} ${actual_file} OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "${case_name}: output differs from ${expected_file}\n${difference}")
endif()
