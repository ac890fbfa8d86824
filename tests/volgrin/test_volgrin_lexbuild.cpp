// volgrin_lexbuild writes the stem dictionary of a lexicon source: the
// same three files the data-set build writes from it, with the number of
// records; a malformed source is refused with its line and nothing is
// written. And the forms a source's stems make with their classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "volgrin/databuild/vdb_build.h"

namespace {

using kvx::test::TempDir;

kvx::test::ProgramResult lexbuild(const TempDir& dir, const std::string& lexicon, const std::string& option = "") {
  std::filesystem::create_directories(dir.path() / "out");
  const std::string source = dir.write("lexicon.txt", lexicon);
  const std::string command = std::string("'") + KVX_VOLGRIN_LEXBUILD + "' " + option + " '" + KVX_VOLGRIN_SOURCES +
                              "' '" + source + "' '" + dir.file("out") + "' 2>&1";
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

// A source of n different four-letter stems (а to я), in its order.
std::string many_stems(int n) {
  std::string source;
  for (int i = 0; i < n; ++i) {
    std::string stem;
    for (int k = 0, v = i; k < 4; ++k, v /= 32) {
      const int letter = v % 32;  // а..п are U+0430..U+043F, р..я U+0440..U+044F
      const unsigned code = 0x430u + static_cast<unsigned>(letter);
      stem += static_cast<char>(0xC0 | (code >> 6));
      stem += static_cast<char>(0x80 | (code & 0x3F));
    }
    source += stem + " inv\n";
  }
  return source;
}

TEST(VolgrinLexbuild, FillsTheBlocksInPriorityOrder) {
  TempDir dir;
  const std::string source = many_stems(150000);
  const kvx::test::ProgramResult refused = lexbuild(dir, source);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.output.find("more than 80 blocks"), std::string::npos) << refused.output;
  const kvx::test::ProgramResult filled = lexbuild(dir, source, "--fill");
  ASSERT_EQ(filled.exit_status, 0) << filled.output;
  EXPECT_NE(filled.output.find("did not fit"), std::string::npos);
  EXPECT_EQ(filled.output.find(" 0 did not fit"), std::string::npos) << filled.output;
  EXPECT_EQ(dir.read("out/d.dat").size(), 80u * 16384u);
  EXPECT_LE(dir.read("out/d.ind").size(), 2048u);
  // The first stems of the source are in, the last ones are not (the
  // dictionary holds the stems in small letters, code page 866).
  const std::string d_dat = dir.read("out/d.dat");
  EXPECT_NE(d_dat.find(std::string("\x04\xA0\xA0\xA0\xA0", 5)), std::string::npos) << "the first stem";
}

TEST(VolgrinLexbuild, TheFormsOfTheStemsClasses) {
  TempDir dir;
  const std::string source = dir.write("lexicon.txt",
                                       "\u0441\u0442\u043E<\u043B noun 3 100 2 1\n"    // стол
                                       "\u0447\u0438\u0442\u0430< verb 1 89 1 5 1\n"  // чита-
                                       "\u0437\u0435\u043B\u0451<\u043D adj 203 20 53 7\n"  // зелён-
                                       "\u0435\u0449\u0451< adv\n");                  // ещё
  const std::vector<std::string> forms = vdb::paradigm_forms(KVX_VOLGRIN_SOURCES, source);
  auto has = [&](const char* form) { return std::binary_search(forms.begin(), forms.end(), std::string(form)); };
  for (const char* form : {"\u0441\u0442\u043E\u043B", "\u0441\u0442\u043E\u043B\u0430", "\u0441\u0442\u043E\u043B\u0443",
                           "\u0441\u0442\u043E\u043B\u044B", "\u0441\u0442\u043E\u043B\u0430\u043C\u0438",
                           "\u0447\u0438\u0442\u0430\u0442\u044C", "\u0447\u0438\u0442\u0430\u044E\u0442\u0441\u044F",
                           "\u0447\u0438\u0442\u0430\u043B\u0430\u0441\u044C", "\u0447\u0438\u0442\u0430\u044E\u0449\u0438\u0439",
                           "\u0437\u0435\u043B\u0435\u043D\u044B\u0439", "\u0437\u0435\u043B\u0435\u043D\u0430",
                           "\u0437\u0435\u043B\u0435\u043D\u0435\u0435"}) {
    EXPECT_TRUE(has(form)) << form;  // стол, стола, столу, столы, столами, читать, читаются, читалась,
                                     // читающий, зеленый, зелена, зеленее (ё as е)
  }
  EXPECT_FALSE(has("\u0435\u0449\u0435")) << "a full form is no paradigm's";
  EXPECT_FALSE(has("\u0437\u0435\u043B\u0451\u043D\u044B\u0439")) << "ё is written as е";
  EXPECT_TRUE(std::is_sorted(forms.begin(), forms.end()));
}

}  // namespace
