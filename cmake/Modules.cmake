# A library made of every source file of one folder: helpers add files
# without touching the build description.
function(add_folder_library name folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# Every tst_*.cpp of a test folder becomes one QtTest program under CTest,
# run offscreen with the Italian locale. The folder's support/ files are
# built once, as the library support_<folder> (support_core,
# support_core_pattern, ...) that its tests and other folders' tests link.
function(add_folder_tests folder)
  file(GLOB _tests CONFIGURE_DEPENDS ${folder}/tst_*.cpp)
  file(GLOB _support CONFIGURE_DEPENDS ${folder}/support/*.cpp ${folder}/support/*.h)
  set(_libraries ${ARGN})
  if(_support)
    file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR}/tests ${folder})
    string(REPLACE "/" "_" _relative ${_relative})
    set(_support_library support_${_relative})
    add_library(${_support_library} STATIC ${_support})
    target_include_directories(${_support_library} PUBLIC
      ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${folder})
    target_link_libraries(${_support_library} PUBLIC Qt6::Test ${ARGN})
    set(_libraries ${_support_library})
  endif()
  foreach(_test ${_tests})
    get_filename_component(_name ${_test} NAME_WE)
    add_executable(${_name} ${_test})
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${folder})
    target_link_libraries(${_name} PRIVATE Qt6::Test ${_libraries})
    add_test(NAME ${_name} COMMAND ${_name})
    set_tests_properties(${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;PROGRAM_FOLDER=${PROGRAM_FOLDER};TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}/tests"
      TIMEOUT 300)
  endforeach()
endfunction()
