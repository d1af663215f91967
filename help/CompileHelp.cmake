# Compiles one help project with chmcmd in a copy of its sources, so that the
# source tree stays clean, and fails on any warning: a warning means a topic
# links to a file or a picture that is not there.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCES}/ DESTINATION ${WORK})
execute_process(COMMAND ${CHMCMD} ${PROJECT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE _result
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _output)
if(NOT _result EQUAL 0 OR _output MATCHES "Warning|Error|corrupt")
  message(FATAL_ERROR "chmcmd failed on ${PROJECT}:\n${_output}")
endif()
get_filename_component(_name ${PROJECT} NAME_WE)
get_filename_component(PROGRAM_DIR ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${PROGRAM_DIR})
file(COPY_FILE ${WORK}/${_name}.chm ${OUTPUT})
