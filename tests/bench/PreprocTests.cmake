# The tests of a language pre-processor, declared from its test folder
# (tests/<language>/preproc, mirroring the module's folder):
#
#   kvx_preproc_tests(CODE etkz SCANNERS tkz wwt unt BENCH_TEXT path)
#
#   <code>_test_support   <code>_run.cpp, the module on the bench
#   test_*.cpp            one test program each, linked with it
#   test_<code>_sycrun    the chain through the engine runner (sycrun)
#   <code>_bench          bench_<code>.cpp over the text at BENCH_TEXT
#                         (run by hand, not by CTest)
#   fuzz_<scanner>        the fuzz target (cmake/KvxFuzz.cmake) fuzz_<scanner>.cpp
#                         over the first scanner; the module's sources, its
#                         generated scanners and text tables are built into it
#                         (with the fuzzer's instrumentation in a fuzz build);
#                         its corpus is data/fuzz_<scanner>
include(${CMAKE_SOURCE_DIR}/tests/tools/support/ToolTests.cmake)

function(kvx_preproc_tests)
  cmake_parse_arguments(A "" "CODE;BENCH_TEXT" "SCANNERS" ${ARGN})
  set(_support ${A_CODE}_test_support)
  add_library(${_support} STATIC ${A_CODE}_run.cpp)
  target_link_libraries(${_support} PUBLIC kvx_test_bench)
  kvx_glob_tests(LIBS ${_support} EXCLUDE test_${A_CODE}_sycrun)
  kvx_tool_test(test_${A_CODE}_sycrun SOURCES test_${A_CODE}_sycrun.cpp PROGRAMS KVX_SYCRUN=sycrun LIBS ${_support})

  add_executable(${A_CODE}_bench bench_${A_CODE}.cpp)
  target_link_libraries(${A_CODE}_bench PRIVATE ${_support})
  target_compile_definitions(${A_CODE}_bench PRIVATE KVX_BENCH_TEXT="${A_BENCH_TEXT}")

  file(RELATIVE_PATH _module ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_module}/*.cpp)
  set(_generated ${CMAKE_BINARY_DIR}/${_module}/${A_CODE}_texts_tables.cpp)
  foreach(_scanner IN LISTS A_SCANNERS)
    list(APPEND _generated ${CMAKE_BINARY_DIR}/${_module}/${_scanner}.yy.cpp)
  endforeach()
  set_source_files_properties(${_generated} PROPERTIES GENERATED TRUE
    COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-register")
  list(GET A_SCANNERS 0 _first)
  set(_fuzz fuzz_${_first})
  kvx_fuzz_target(${_fuzz} CORPUS ${_fuzz} SOURCES ${_fuzz}.cpp ${_units} ${_generated}
    ${CMAKE_SOURCE_DIR}/global/lib_ucs/yyppxdef/ppx_frame.cpp LIBS ${_support} DEPENDS ${A_CODE}_generated)
endfunction()
