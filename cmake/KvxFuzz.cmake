# Fuzz targets. Every build builds them, so that none of them rots:
#
#   kvx_fuzz_target(NAME SOURCES a.cpp ... [LIBS ...] [DEFINITIONS ...]
#                   [INCLUDES ...] [DEPENDS ...] [CORPUS folder])
#
# NAME is a program whose LLVMFuzzerTestOneInput takes the bytes of one
# input. With -DKORVEX_FUZZ=ON (clang) it is a libFuzzer program built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the whole tree (the
# engine and its modules too) carries the sanitizers and the fuzzer's
# coverage instrumentation, so that a target steers by what the modules
# behind it do and a fault in a module is caught where it happens:
#   CC=clang CXX=clang++ cmake -DKORVEX_FUZZ=ON ...; NAME -max_total_time=600 CORPUS
# -DKORVEX_FUZZ_FAST=ON builds them for long campaigns instead: UBSan and
# coverage only, several times the inputs a second; the ASan build then
# replays the corpora they grew (NAME -runs=0 CORPUS). The fuzz programs
# put their own defaults before libFuzzer's flags (tests/bench/fuzz_flags.cpp).
# Otherwise it is linked with the replay driver (tests/bench/fuzz_replay_main.cpp),
# which feeds it every file of the folders and files named on its command
# line, and CTest replays CORPUS (a folder of the current test folder's
# data/) through it as the test NAME_replay; the engine's units among
# SOURCES then come from the engine library, as they are the same, and the
# program is built as a test program (kvx_test_program). The program gets the test folders' definitions (KVX_SOURCE_DIR,
# KVX_TEST_DATA_DIR, KVX_BINARY_DIR).
include_guard(GLOBAL)

option(KORVEX_FUZZ "Build the fuzz targets as libFuzzer programs (clang's -fsanitize=fuzzer)" OFF)
option(KORVEX_FUZZ_FAST "With KORVEX_FUZZ: the targets for long campaigns, without AddressSanitizer and comparison tracing" OFF)
set(_kvx_fuzz_sanitizers address,undefined)
if(KORVEX_FUZZ_FAST)
  set(_kvx_fuzz_sanitizers undefined)
endif()
if(KORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORVEX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,${_kvx_fuzz_sanitizers} -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_kvx_fuzz_sanitizers})
  if(KORVEX_FUZZ_FAST)
    # Every comparison of the chains' modules otherwise calls the fuzzer:
    # half of a chain target's time.
    add_compile_options(-fno-sanitize-coverage=trace-cmp)
    # So does every strcmp and memcmp through the interceptors clang links
    # with the fuzzer when no AddressSanitizer is there: the programs link
    # the fuzzer's own archive instead.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir OUTPUT_VARIABLE _kvx_clang_rt
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(KVX_LIBFUZZER NAMES libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a libclang_rt.fuzzer.a
              HINTS ${_kvx_clang_rt} NO_DEFAULT_PATH)
    if(NOT KVX_LIBFUZZER)
      message(FATAL_ERROR "KORVEX_FUZZ_FAST: no libFuzzer archive in ${_kvx_clang_rt}")
    endif()
  endif()
endif()

function(kvx_fuzz_target NAME)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS;DEFINITIONS;INCLUDES;DEPENDS" ${ARGN})
  set(_sources ${A_SOURCES})
  set(_libs ${A_LIBS})
  if(NOT KORVEX_FUZZ)
    # Without the fuzzer's instrumentation the engine's own units named in
    # SOURCES are the engine library's: they come from it instead of being
    # compiled again for every target. The replay driver is compiled once.
    _kvx_engine_source_set(_engine_sources)
    set(_sources)
    foreach(_src IN LISTS A_SOURCES)
      get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(_abs IN_LIST _engine_sources)
        list(APPEND _libs kvx_engine)
      else()
        list(APPEND _sources ${_src})
      endif()
    endforeach()
    if(NOT TARGET kvx_fuzz_replay)
      add_library(kvx_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/tests/bench/fuzz_replay_main.cpp)
    endif()
    list(APPEND _libs kvx_fuzz_replay)
    list(REMOVE_DUPLICATES _libs)
  endif()
  if(KORVEX_FUZZ)
    # The programs' defaults for libFuzzer's flags (tests/bench/fuzz_flags.cpp).
    if(NOT TARGET kvx_fuzz_flags)
      add_library(kvx_fuzz_flags OBJECT ${CMAKE_SOURCE_DIR}/tests/bench/fuzz_flags.cpp)
    endif()
    list(APPEND _libs kvx_fuzz_flags)
  endif()
  add_executable(${NAME} ${_sources})
  if(NOT KORVEX_FUZZ)
    kvx_test_program(${NAME} NO_PCH)
  endif()
  target_compile_definitions(${NAME} PRIVATE
    KVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KVX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KVX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ${A_DEFINITIONS})
  if(_libs)
    target_link_libraries(${NAME} PRIVATE ${_libs})
  endif()
  if(A_INCLUDES)
    target_include_directories(${NAME} PRIVATE ${A_INCLUDES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${NAME} ${A_DEPENDS})
  endif()
  if(KORVEX_FUZZ AND KORVEX_FUZZ_FAST)
    target_link_libraries(${NAME} PRIVATE ${KVX_LIBFUZZER})
  elseif(KORVEX_FUZZ)
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer,${_kvx_fuzz_sanitizers})
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer,${_kvx_fuzz_sanitizers})
  elseif(A_CORPUS)
    add_test(NAME ${NAME}_replay COMMAND ${NAME} ${CMAKE_CURRENT_SOURCE_DIR}/data/${A_CORPUS})
    set_tests_properties(${NAME}_replay PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# The sources compiled into kvx_engine_static, with the generated ones of the
# object libraries whose objects it takes (absolute paths), once per
# configuration.
function(_kvx_engine_source_set OUT)
  get_property(_known GLOBAL PROPERTY KVX_ENGINE_SOURCE_SET SET)
  if(NOT _known)
    set(_set)
    get_target_property(_sources kvx_engine_static SOURCES)
    get_target_property(_dir kvx_engine_static SOURCE_DIR)
    foreach(_src IN LISTS _sources)
      if(_src MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        set(_lib ${CMAKE_MATCH_1})
        get_target_property(_lib_sources ${_lib} SOURCES)
        get_target_property(_lib_dir ${_lib} SOURCE_DIR)
        foreach(_lib_src IN LISTS _lib_sources)
          get_filename_component(_abs ${_lib_src} ABSOLUTE BASE_DIR ${_lib_dir})
          list(APPEND _set ${_abs})
        endforeach()
      elseif(NOT _src MATCHES "^\\$<")
        get_filename_component(_abs ${_src} ABSOLUTE BASE_DIR ${_dir})
        list(APPEND _set ${_abs})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY KVX_ENGINE_SOURCE_SET ${_set})
  endif()
  get_property(_set GLOBAL PROPERTY KVX_ENGINE_SOURCE_SET)
  set(${OUT} ${_set} PARENT_SCOPE)
endfunction()
