# Tests that run the tools (and the server) as programs.
#
#   kvx_tool_test(test_name SOURCES a.cpp ... PROGRAMS MACRO=target ...
#                 [SUPPORT wave_reader.cpp ...] [LIBS lib ...] [RESOURCE_LOCK name])
#
# Each MACRO=target pair defines MACRO as the path of the target's program.
# The test is left out while one of the targets does not exist. Every such
# test links the test bench (tests/bench: program and server launchers);
# SUPPORT names sources of this folder (tests/tools/support); the test
# links the library each is compiled into once (tests/CMakeLists.txt).
set(KVX_TOOL_TEST_SUPPORT ${CMAKE_CURRENT_LIST_DIR})

function(kvx_tool_test NAME)
  cmake_parse_arguments(A "" "RESOURCE_LOCK" "SOURCES;PROGRAMS;SUPPORT;LIBS" ${ARGN})
  set(_defs)
  set(_deps)
  foreach(_pair IN LISTS A_PROGRAMS)
    string(REPLACE "=" ";" _parts "${_pair}")
    list(GET _parts 0 _macro)
    list(GET _parts 1 _target)
    if(NOT TARGET ${_target})
      return()
    endif()
    list(APPEND _defs "${_macro}=\"$<TARGET_FILE:${_target}>\"")
    list(APPEND _deps ${_target})
  endforeach()
  set(_support)
  foreach(_src IN LISTS A_SUPPORT)
    get_filename_component(_name ${_src} NAME_WE)
    list(APPEND _support kvx_support_${_name})
  endforeach()
  kvx_add_test(${NAME} SOURCES ${A_SOURCES} LIBS ${A_LIBS} ${_support} kvx_test_bench)
  kvx_test_prefix(_prefix)
  set(_target_name "${_prefix}_${NAME}")
  target_compile_definitions(${_target_name} PRIVATE ${_defs})
  add_dependencies(${_target_name} ${_deps})
  if(A_RESOURCE_LOCK)
    set_tests_properties(${_target_name} PROPERTIES RESOURCE_LOCK ${A_RESOURCE_LOCK})
  endif()
endfunction()
