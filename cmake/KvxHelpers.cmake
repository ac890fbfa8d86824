# Adds the sources of the current folder to the engine library. Every .cpp
# file of the folder is part of the engine unless its name starts with
# "main_" (programs) or it lives under a "fixtures" folder.
function(kvx_engine_folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _srcs EXCLUDE REGEX "/main_[^/]*\\.cpp$")
  if(_srcs)
    target_sources(kvx_engine_static PRIVATE ${_srcs})
  endif()
endfunction()

# Generates a flex C++ scanner from SCANNER (a .l file) and adds the
# generated source to TARGET. The scanner file carries its own
# %option prefix and yyclass. A line "%include path" (path from the top of
# the tree) is replaced by that file's text, so scanners can share rule
# fragments; an included fragment may include others (up to 8 levels).
# A scanner written at build time by a generator is named with GENERATED
# (its path absolute): it is taken as it stands, without %include.
function(kvx_flex_scanner TARGET SCANNER)
  cmake_parse_arguments(A "GENERATED" "" "" ${ARGN})
  get_filename_component(_name ${SCANNER} NAME_WE)
  get_filename_component(_scanner ${SCANNER} ABSOLUTE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${_name}.yy.cpp)
  if(A_GENERATED)
    set(_text "")
  else()
    file(READ ${_scanner} _text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_scanner})
  endif()
  set(_included FALSE)
  foreach(_level RANGE 8)
    string(REGEX MATCHALL "(^|\n)%include [^\n]+" _includes "${_text}")
    if(NOT _includes)
      break()
    endif()
    if(_level EQUAL 8)
      message(FATAL_ERROR "${SCANNER}: %include nested too deep")
    endif()
    set(_included TRUE)
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^\n?%include +" "" _path "${_line}")
      string(STRIP "${_path}" _path)
      file(READ ${CMAKE_SOURCE_DIR}/${_path} _part)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_path})
      string(REGEX REPLACE "^\n" "" _directive "${_line}")
      string(REPLACE "${_directive}" "${_part}" _text "${_text}")
    endforeach()
  endforeach()
  if(_included)
    set(_assembled ${CMAKE_CURRENT_BINARY_DIR}/${_name}.l)
    file(WRITE ${_assembled}.new "${_text}")
    configure_file(${_assembled}.new ${_assembled} COPYONLY)
    set(_scanner ${_assembled})
  endif()
  flex_target(${_name}_scanner ${_scanner} ${_out} COMPILE_FLAGS "-8")
  target_sources(${TARGET} PRIVATE ${FLEX_${_name}_scanner_OUTPUTS})
  set_source_files_properties(${_out} PROPERTIES COMPILE_OPTIONS "-Wno-unused-function;-Wno-sign-compare;-Wno-register")
  target_include_directories(${TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The text tables of a language pre-processor, from their readable UTF-8
# source (global/lib_ucs/yyppxdef/main_ppx_texts.cpp describes the format)
# into Windows-1252 C++ definitions compiled into TARGET, a target of the
# same folder (as for kvx_flex_scanner):
#   kvx_ppx_texts(TARGET texts.txt HEADER path/from/top.h PREFIX KEY_PREFIX_ [LATIN2|CP1251|CP866])
# LATIN2 writes ISO-8859-2 instead, CP1251 Windows-1251, CP866 DOS code
# page 866.
function(kvx_ppx_texts TARGET TEXTS)
  cmake_parse_arguments(A "LATIN2;CP1251;CP866" "HEADER;PREFIX" "" ${ARGN})
  set(_coding)
  if(A_LATIN2)
    set(_coding latin2)
  elseif(A_CP1251)
    set(_coding cp1251)
  elseif(A_CP866)
    set(_coding cp866)
  endif()
  get_filename_component(_name ${TEXTS} NAME_WE)
  get_filename_component(_texts ${TEXTS} ABSOLUTE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${_name}_tables.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND ppx_texts_gen ${_texts} ${_out} ${A_HEADER} ${A_PREFIX} ${_coding}
    DEPENDS ppx_texts_gen ${_texts}
    COMMENT "Text tables ${_name}" VERBATIM)
  target_sources(${TARGET} PRIVATE ${_out})
endfunction()

# One test program per test_*.cpp file of the current folder, linked with
# GoogleTest's main and the given libraries:
#   kvx_glob_tests(LIBS kvx_engine [EXTRA_SOURCES helper.cpp ...])
# A test file that needs its own libraries is left out with EXCLUDE and
# declared with kvx_add_test.
function(kvx_glob_tests)
  cmake_parse_arguments(A "" "" "LIBS;EXTRA_SOURCES;EXCLUDE" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(_t IN LISTS _tests)
    get_filename_component(_n ${_t} NAME_WE)
    if(_n IN_LIST A_EXCLUDE)
      continue()
    endif()
    kvx_add_test(${_n} SOURCES ${_t} ${A_EXTRA_SOURCES} LIBS ${A_LIBS})
  endforeach()
endfunction()

# kvx_add_test(name SOURCES ... LIBS ... [NO_GTEST_MAIN]): one test program
# registered with CTest. The program's name is prefixed with the folder path
# under tests/ so names stay unique across folders; the working directory is
# the program's own build folder.
function(kvx_add_test NAME)
  cmake_parse_arguments(A "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  set(_target "${_prefix}_${NAME}")
  add_executable(${_target} ${A_SOURCES})
  kvx_test_program(${_target})
  target_link_libraries(${_target} PRIVATE ${A_LIBS} GTest::gmock Threads::Threads)
  if(NOT A_NO_GTEST_MAIN)
    target_link_libraries(${_target} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${_target} PRIVATE
    KVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KVX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KVX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${_target} COMMAND ${_target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(A_TIMEOUT)
    set_tests_properties(${_target} PROPERTIES TIMEOUT ${A_TIMEOUT})
  else()
    set_tests_properties(${_target} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# How a test program is built. It links the shared engine library
# (kvx_engine_shared, see the top CMakeLists.txt) wherever it links
# kvx_engine. Its own sources are compiled as tests/CMakeLists.txt sets up.
# A test program's cost is its compilation, most of it the
# test framework's headers: with g++ they are read once, into the
# precompiled header of kvx_test_pch that every test program reuses
# (KORVEX_TEST_PCH); and the test sources are compiled with
# KORVEX_TEST_OPTIMIZE, while the engine, the bench and the tools they test
# keep the build type's optimisation. NO_PCH: the program does not use the
# test framework (a fuzz target's replay program), so its header is left out.
function(kvx_test_program TARGET)
  cmake_parse_arguments(A "NO_PCH" "" "" ${ARGN})
  set_target_properties(${TARGET} PROPERTIES KVX_SHARED_ENGINE ON)
  if(TARGET kvx_test_pch AND NOT A_NO_PCH)
    target_precompile_headers(${TARGET} REUSE_FROM kvx_test_pch)
  endif()
  if(KORVEX_TEST_OPTIMIZE)
    target_compile_options(${TARGET} PRIVATE ${KORVEX_TEST_OPTIMIZE})
  endif()
endfunction()
