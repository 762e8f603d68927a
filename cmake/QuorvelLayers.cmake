# One static library per top-level source folder; sources are found by glob so that adding a file
# needs no edit here. Tests mirror the folders: tests/<layer>/ becomes the <layer>_tests program.

set(QUORVEL_GAME_LAYERS "")

function(quorvel_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.cpp")
  if(NOT _src)
    # A layer with headers only (or nothing yet) is still a target others can link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  if(NOT name STREQUAL "engine" AND NOT name STREQUAL "platform")
    set(QUORVEL_GAME_LAYERS ${QUORVEL_GAME_LAYERS} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The game subsystems call each other; link each with all the others.
macro(quorvel_link_game_layers)
  foreach(_a ${QUORVEL_GAME_LAYERS})
    foreach(_b ${QUORVEL_GAME_LAYERS})
      if(NOT _a STREQUAL _b)
        target_link_libraries(${_a} PUBLIC ${_b})
      endif()
    endforeach()
    # Chains such as ui -> save -> core need the cycle repeated more than the default twice.
    set_property(TARGET ${_a} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  endforeach()
  add_library(quorvel_game INTERFACE)
  target_link_libraries(quorvel_game INTERFACE engine platform ${QUORVEL_GAME_LAYERS})
endmacro()

function(quorvel_layer_tests)
  file(GLOB _dirs RELATIVE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/tests/*")
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  if(_support)
    add_library(quorvel_test_support STATIC ${_support})
    target_link_libraries(quorvel_test_support PUBLIC quorvel_game GTest::gtest)
    target_include_directories(quorvel_test_support PUBLIC ${CMAKE_SOURCE_DIR})
  endif()
  foreach(_d ${_dirs})
    if(_d STREQUAL "support" OR NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/tests/${_d}")
      continue()
    endif()
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${_d}/*.cpp")
    if(NOT _src)
      continue()
    endif()
    add_executable(${_d}_tests ${_src})
    target_link_libraries(${_d}_tests PRIVATE quorvel_game GTest::gtest_main)
    if(TARGET quorvel_test_support)
      target_link_libraries(${_d}_tests PRIVATE quorvel_test_support)
    endif()
    target_compile_definitions(${_d}_tests PRIVATE
      QUORVEL_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
      QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${_d}_tests
      PROPERTIES TIMEOUT 120
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
