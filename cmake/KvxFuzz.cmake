# Fuzz targets. Every build builds them, so that none of them rots:
#
#   kvx_fuzz_target(NAME SOURCES a.cpp ... [LIBS ...] [DEFINITIONS ...]
#                   [INCLUDES ...] [DEPENDS ...] [CORPUS folder])
#
# NAME is a program whose LLVMFuzzerTestOneInput takes the bytes of one
# input. With -DKORVEX_FUZZ=ON (clang) it is a libFuzzer program built with
# AddressSanitizer and UndefinedBehaviorSanitizer:
#   CC=clang CXX=clang++ cmake -DKORVEX_FUZZ=ON ...; NAME -max_total_time=600 CORPUS
# Otherwise it is linked with the replay driver (tests/bench/fuzz_replay_main.cpp),
# which feeds it every file of the folders and files named on its command
# line, and CTest replays CORPUS (a folder of the current test folder's
# data/) through it as the test NAME_replay. The program gets the test
# folders' definitions (KVX_SOURCE_DIR, KVX_TEST_DATA_DIR, KVX_BINARY_DIR).
include_guard(GLOBAL)

option(KORVEX_FUZZ "Build the fuzz targets as libFuzzer programs (clang's -fsanitize=fuzzer)" OFF)
if(KORVEX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KORVEX_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

function(kvx_fuzz_target NAME)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS;DEFINITIONS;INCLUDES;DEPENDS" ${ARGN})
  add_executable(${NAME} ${A_SOURCES})
  target_compile_definitions(${NAME} PRIVATE
    KVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KVX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KVX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ${A_DEFINITIONS})
  if(A_LIBS)
    target_link_libraries(${NAME} PRIVATE ${A_LIBS})
  endif()
  if(A_INCLUDES)
    target_include_directories(${NAME} PRIVATE ${A_INCLUDES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${NAME} ${A_DEPENDS})
  endif()
  if(KORVEX_FUZZ)
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    return()
  endif()
  target_sources(${NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/bench/fuzz_replay_main.cpp)
  if(A_CORPUS)
    add_test(NAME ${NAME}_replay COMMAND ${NAME} ${CMAKE_CURRENT_SOURCE_DIR}/data/${A_CORPUS})
    set_tests_properties(${NAME}_replay PROPERTIES TIMEOUT 300)
  endif()
endfunction()
