# The mail reading library: one static library, kvx_mail, made of one object
# library per deliverable unit (kvx_mail_<unit>). Each mail folder includes
# this file and declares its units with kvx_mail_unit().
include_guard(GLOBAL)

add_library(kvx_mail STATIC)
set_target_properties(kvx_mail PROPERTIES LINKER_LANGUAGE CXX)

# kvx_mail_unit(NAME SOURCES a.cpp ... [SCANNER x.l]): the object library
# kvx_mail_NAME, whose objects also go into kvx_mail.
function(kvx_mail_unit NAME)
  cmake_parse_arguments(A "" "SCANNER" "SOURCES" ${ARGN})
  add_library(kvx_mail_${NAME} OBJECT ${A_SOURCES})
  if(A_SCANNER)
    kvx_flex_scanner(kvx_mail_${NAME} ${A_SCANNER})
  endif()
  target_sources(kvx_mail PRIVATE $<TARGET_OBJECTS:kvx_mail_${NAME}>)
  kvx_mail_fuzz_coverage(kvx_mail_${NAME})
endfunction()

# In a fuzz build (clang, -DKORVEX_FUZZ=ON) the mail code carries libFuzzer's
# coverage instrumentation, so the fuzz targets of tests/ can steer by it.
function(kvx_mail_fuzz_coverage TARGET)
  if(KORVEX_FUZZ)
    target_compile_options(${TARGET} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# kvx_mail_fuzz_targets(SOURCE fuzz_x.cpp BODIES Name ...): one fuzz target
# fuzz_mail_<name> per body (cmake/KvxFuzz.cmake), built from SOURCE with
# KVX_FUZZ_BODY=Fuzz<Name>, its corpus data/fuzz_<name>.
function(kvx_mail_fuzz_targets)
  cmake_parse_arguments(A "" "SOURCE" "BODIES" ${ARGN})
  foreach(_body IN LISTS A_BODIES)
    string(TOLOWER ${_body} _name)
    kvx_fuzz_target(fuzz_mail_${_name} CORPUS fuzz_${_name} SOURCES ${A_SOURCE}
      DEFINITIONS KVX_FUZZ_BODY=Fuzz${_body} LIBS kvx_mail kvx_mail_services)
  endforeach()
endfunction()
