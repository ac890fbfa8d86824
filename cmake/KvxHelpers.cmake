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

# The prefix of the current test folder's test names: its path under
# tests/ with "_" for "/" (tests/global/syc: global_syc).
function(kvx_test_prefix OUT)
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  set(${OUT} ${_prefix} PARENT_SCOPE)
endfunction()

# kvx_add_test(name SOURCES ... LIBS ... [NO_GTEST_MAIN] [ALONE] [GROUP g] [TIMEOUT s]):
# one test registered with CTest. Its name (and the name of its program
# target) is prefixed with the folder path under tests/ so names stay unique
# across folders; the working directory is the folder's build folder.
#
# The test files of one folder are built into one program, the folder's
# `<prefix>_tests`, compiled together a dozen files at a time: most of a
# test file's compilation is instantiating the same test-framework and
# library templates, which is then done once per batch instead of once per
# file. Each test still runs alone: CTest runs the folder's program with
# KVX_TEST_SOURCE naming the file, and the program runs only the tests
# defined in that file (tests/bench/folder_test_main.cpp). The test's own
# target stays defined (built on demand only), so a folder sets its
# definitions, libraries and dependencies on it as before; the folder's
# program takes them over when the folder is done (kvx_finish_test_folder).
# Tests of a GROUP go into a program of their own, `<prefix>_<g>_tests`
# (tests built against other libraries than the folder's others). A test
# with its own main (NO_GTEST_MAIN), one marked ALONE, or one whose
# definitions differ from another's of its program keeps its own program.
function(kvx_add_test NAME)
  cmake_parse_arguments(A "NO_GTEST_MAIN;ALONE" "TIMEOUT;GROUP" "SOURCES;LIBS" ${ARGN})
  kvx_test_prefix(_prefix)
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
  # The program the test runs: its own, or the folder's once merged.
  set_target_properties(${_target} PROPERTIES KVX_TEST_RUNNER ${_target})
  add_test(NAME ${_target} COMMAND $<TARGET_FILE:$<TARGET_PROPERTY:${_target},KVX_TEST_RUNNER>>
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(A_TIMEOUT)
    set_tests_properties(${_target} PROPERTIES TIMEOUT ${A_TIMEOUT})
  else()
    set_tests_properties(${_target} PROPERTIES TIMEOUT 300)
  endif()
  if(KORVEX_MERGE_TESTS AND NOT A_NO_GTEST_MAIN AND NOT A_ALONE)
    get_property(_groups DIRECTORY PROPERTY KVX_FOLDER_TEST_GROUPS)
    if(NOT _groups)
      cmake_language(DEFER CALL kvx_finish_test_folder)
    endif()
    set(_group "${A_GROUP}")
    if(NOT _group)
      set(_group "_")
    endif()
    if(NOT _group IN_LIST _groups)
      set_property(DIRECTORY APPEND PROPERTY KVX_FOLDER_TEST_GROUPS ${_group})
    endif()
    set_property(DIRECTORY APPEND PROPERTY KVX_FOLDER_TESTS_${_group} ${_target})
  endif()
endfunction()

# kvx_tests_compiled_apart(test_a.cpp ...): test files of the current folder
# that are compiled on their own rather than in a batch with the folder's
# others (they define helpers under names another file of the folder uses
# too); they are still part of the folder's program.
function(kvx_tests_compiled_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The source path of a target's source entry, absolute (generator
# expressions are kept as they are).
function(_kvx_absolute_source OUT SRC)
  if(SRC MATCHES "^\\$<" OR IS_ABSOLUTE "${SRC}")
    set(${OUT} "${SRC}" PARENT_SCOPE)
  else()
    get_filename_component(_abs "${SRC}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(${OUT} "${_abs}" PARENT_SCOPE)
  endif()
endfunction()

# The compile definitions a test target carries, its own and those its
# libraries pass on (followed through their libraries), as NAME=VALUE items.
function(_kvx_test_definitions OUT TARGET)
  get_target_property(_defs ${TARGET} COMPILE_DEFINITIONS)
  if(NOT _defs)
    set(_defs)
  endif()
  get_target_property(_pending ${TARGET} LINK_LIBRARIES)
  set(_seen)
  while(_pending)
    list(POP_FRONT _pending _lib)
    if(NOT TARGET "${_lib}" OR _lib IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_lib})
    get_target_property(_aliased ${_lib} ALIASED_TARGET)
    if(_aliased)
      list(APPEND _pending ${_aliased})
      continue()
    endif()
    get_target_property(_lib_defs ${_lib} INTERFACE_COMPILE_DEFINITIONS)
    if(_lib_defs)
      list(APPEND _defs ${_lib_defs})
    endif()
    get_target_property(_lib_libs ${_lib} INTERFACE_LINK_LIBRARIES)
    if(_lib_libs)
      list(APPEND _pending ${_lib_libs})
    endif()
  endwhile()
  set(${OUT} ${_defs} PARENT_SCOPE)
endfunction()

# Whether the definitions DEFS agree with the folder's so far (KNOWN, a list
# of NAME=VALUE): a macro both define must have the same value.
function(_kvx_definitions_agree OUT KNOWN DEFS)
  set(_agree TRUE)
  foreach(_def IN LISTS DEFS)
    string(REGEX REPLACE "=.*" "" _name "${_def}")
    foreach(_known IN LISTS KNOWN)
      string(REGEX REPLACE "=.*" "" _known_name "${_known}")
      if(_name STREQUAL _known_name AND NOT _def STREQUAL _known)
        set(_agree FALSE)
      endif()
    endforeach()
  endforeach()
  set(${OUT} ${_agree} PARENT_SCOPE)
endfunction()

# Builds the folder's tests into one program per group (see kvx_add_test):
# runs when the folder's CMakeLists.txt is done, so it sees everything the
# folder set on its test targets.
function(kvx_finish_test_folder)
  kvx_test_prefix(_prefix)
  get_property(_groups DIRECTORY PROPERTY KVX_FOLDER_TEST_GROUPS)
  foreach(_group IN LISTS _groups)
    get_property(_members DIRECTORY PROPERTY KVX_FOLDER_TESTS_${_group})
    if(_group STREQUAL "_")
      _kvx_merge_tests(${_prefix}_tests "${_members}")
    else()
      _kvx_merge_tests(${_prefix}_${_group}_tests "${_members}")
    endif()
  endforeach()
endfunction()

# Builds the test targets MEMBERS into the program PROGRAM.
function(_kvx_merge_tests _program _members)
  list(LENGTH _members _count)
  if(_count LESS 2)
    return()
  endif()
  set(_merged)
  set(_sources)
  set(_defs)
  foreach(_property LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES COMPILE_OPTIONS INCLUDE_DIRECTORIES)
    set(_${_property})
  endforeach()
  foreach(_member IN LISTS _members)
    _kvx_test_definitions(_member_defs ${_member})
    _kvx_definitions_agree(_agree "${_defs}" "${_member_defs}")
    if(NOT _agree)
      continue()
    endif()
    get_target_property(_member_sources ${_member} SOURCES)
    set(_test_file)
    set(_member_paths)
    foreach(_src IN LISTS _member_sources)
      _kvx_absolute_source(_abs "${_src}")
      get_filename_component(_base "${_abs}" NAME)
      if(NOT _test_file AND _base MATCHES "^test_.*\\.cpp$")
        set(_test_file ${_base})
      endif()
      list(APPEND _member_paths "${_abs}")
    endforeach()
    # A file already in the program (the same tests built twice with other
    # libraries) keeps its own program.
    if(NOT _test_file OR "${CMAKE_CURRENT_SOURCE_DIR}/${_test_file}" IN_LIST _sources)
      continue()
    endif()
    list(APPEND _sources ${_member_paths})
    list(APPEND _defs ${_member_defs})
    foreach(_property LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES COMPILE_OPTIONS INCLUDE_DIRECTORIES)
      get_target_property(_value ${_member} ${_property})
      if(_value)
        list(APPEND _${_property} ${_value})
      endif()
    endforeach()
    set_target_properties(${_member} PROPERTIES KVX_TEST_RUNNER ${_program} EXCLUDE_FROM_ALL ON)
    set_property(TEST ${_member} APPEND PROPERTY ENVIRONMENT "KVX_TEST_SOURCE=${_test_file}")
    list(APPEND _merged ${_member})
  endforeach()
  if(NOT _merged)
    return()
  endif()
  list(REMOVE_DUPLICATES _sources)
  list(REMOVE_DUPLICATES _defs)
  list(REMOVE_DUPLICATES _LINK_LIBRARIES)
  list(REMOVE_ITEM _LINK_LIBRARIES GTest::gtest_main)
  add_executable(${_program} ${_sources})
  kvx_test_program(${_program})
  target_compile_definitions(${_program} PRIVATE ${_defs})
  target_link_libraries(${_program} PRIVATE ${_LINK_LIBRARIES} kvx_test_folder_main)
  if(_MANUALLY_ADDED_DEPENDENCIES)
    list(REMOVE_DUPLICATES _MANUALLY_ADDED_DEPENDENCIES)
    add_dependencies(${_program} ${_MANUALLY_ADDED_DEPENDENCIES})
  endif()
  if(_COMPILE_OPTIONS)
    list(REMOVE_DUPLICATES _COMPILE_OPTIONS)
    target_compile_options(${_program} PRIVATE ${_COMPILE_OPTIONS})
  endif()
  if(_INCLUDE_DIRECTORIES)
    list(REMOVE_DUPLICATES _INCLUDE_DIRECTORIES)
    target_include_directories(${_program} PRIVATE ${_INCLUDE_DIRECTORIES})
  endif()
  set_target_properties(${_program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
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
