// volgrin_lexbuild writes the stem dictionary of a lexicon source: the
// same three files the data-set build writes from it, with the number of
// records; a malformed source is refused with its line and nothing is
// written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::TempDir;

kvx::test::ProgramResult lexbuild(const TempDir& dir, const std::string& lexicon) {
  std::filesystem::create_directories(dir.path() / "out");
  const std::string source = dir.write("lexicon.txt", lexicon);
  const std::string command = std::string("'") + KVX_VOLGRIN_LEXBUILD + "' '" + KVX_VOLGRIN_SOURCES + "' '" + source +
                              "' '" + dir.file("out") + "' 2>&1";
  return kvx::test::run_program("/bin/sh", {"-c", command});
}

TEST(VolgrinLexbuild, WritesTheDictionaryOfASource) {
  TempDir dir;
  const kvx::test::ProgramResult r = lexbuild(dir, kvx::test::read_file(KVX_VOLGRIN_SOURCES "/lexicon.txt"));
  ASSERT_EQ(r.exit_status, 0) << r.output;
  EXPECT_NE(r.output.find(" records written"), std::string::npos) << r.output;
  for (const char* file : {"d.dat", "d.ind", "s.dat"}) {
    EXPECT_EQ(dir.read(std::string("out/") + file), kvx::test::read_file(std::string(KVX_VOLGRIN_DATA) + "/" + file))
        << file << " differs from the data set's";
  }
}

TEST(VolgrinLexbuild, RefusesAMalformedSource) {
  TempDir dir;
  const kvx::test::ProgramResult r = lexbuild(dir, "\u0441\u0442\u043E<\u043B noun 3 100 2 1\n\u0441\u0442\u043E\u043B noun 3\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.output.find("lexicon.txt:2"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "d.dat"));
}

}  // namespace
