// The line reader, the file search and the small text and number helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "global/appl/standard.h"
#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::TestEngine;
namespace fs = std::filesystem;

// Null ends the loop both at the end of the text and at a line too long, so callers tell the two
// apart by the messages. The stream is opened for reading only, so the const_cast leads to no
// write.
std::vector<std::string> read_lines(TestEngine& te, const std::string& text, int size = 64) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  std::vector<std::string> out;
  // One buffer serves all lines; each is copied into its own string before the next call
  // overwrites it.
  std::vector<char> buf(static_cast<size_t>(size));
  while (char* line = fgetuns(te.get(), buf.data(), size, f)) out.emplace_back(line);
  std::fclose(f);
  return out;
}

struct LineCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
};

TEST(FgetunsTest, LogicalLines) {
  // In a continuation, the white space around the backslash shrinks to one blank, and lines that
  // are empty or hold just a comment are passed over. A backslash inside a comment is part of the
  // comment and joins nothing.
  const LineCase cases[] = {
      {"plain lines", "a\nb\n", {"a", "b"}},
      {"blank and comment lines skipped", "\n// note\n  \t\nx\n", {"x"}},
      {"trailing comment and white space", "  key value // comment \r\n", {"key value"}},
      {"form feed trimmed", "\fword\f\n", {"word"}},
      {"continuation", "a \\\nb // comment\n", {"a b"}},
      {"continuation over a comment line", "a \\\n// skipped\nb\n", {"a b"}},
      {"continuation over an empty line", "a\t\\\n\nb\n", {"a b"}},
      {"no continuation when the line holds a comment", "a // c \\\nb\n", {"a", "b"}},
      {"last line without newline", "x\ny", {"x", "y"}},
      {"line left empty by its comment", "   // only\nz\n", {"z"}},
  };
  for (const LineCase& c : cases) {
    TestEngine te;
    EXPECT_EQ(read_lines(te, c.text), c.lines) << c.name;
  }
}

TEST(FgetunsTest, TooLongLineEndsTheReading) {
  TestEngine te;
  const std::string text = "ok\n" + std::string(40, 'x') + "\nafter\n";
  // With a 16-byte buffer the 40 characters do not fit, and "after" is not read although it would.
  EXPECT_EQ(read_lines(te, text, 16), std::vector<std::string>{"ok"});
  EXPECT_NE(te.messages().find("STANDARD.C: line too long:\n"), std::string::npos);

  TestEngine te2;  // a continuation that no longer fits
  // Each half fits by itself but the joined line does not; the first half is dropped too and not
  // returned alone.
  EXPECT_TRUE(read_lines(te2, "aaaaaa \\\nbbbbbbbbbb\n", 12).empty());
}

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.write("cwd/voix.dsc", "cwd");
    tmp_.write("data/voix.dsc", "data");
    tmp_.write("data/only.dsc", "data");
    // The current directory belongs to the whole process. TearDown runs before the members are
    // destroyed, so the tests have left the temporary directory by the time it goes.
    old_ = fs::current_path();
    fs::current_path(root_ / "cwd");
  }
  void TearDown() override { fs::current_path(old_); }
  kvx::test::TempDir tmp_;
  // Members are initialised in the order of declaration, so root_ must stay below tmp_, whose path
  // it takes.
  fs::path root_ = tmp_.path(), old_;
};

TEST_F(FindFileTest, SearchOrder) {
  char found[SYC_FIND_PATH_SIZE];
  char dir[SYC_FIND_PATH_SIZE];
  const std::string data = (root_ / "data").string();
  // The search returns resolved paths, so the expected ones are resolved too; a temporary
  // directory reached through a symbolic link would otherwise not compare equal.
  const std::string real_cwd = fs::canonical(root_ / "cwd").string();
  const std::string real_data = fs::canonical(root_ / "data").string();

  // The empty name stands for the current directory, and the null pointer ends the list. The file
  // exists in both directories, so the order decides.
  ASSERT_EQ(SycFindFile(found, dir, "voix.dsc", "", data.c_str(), nullptr), 1);
  EXPECT_EQ(std::string(found), real_cwd + "/voix.dsc");
  EXPECT_EQ(std::string(dir), real_cwd);

  ASSERT_EQ(SycFindFile(found, dir, "only.dsc", "", data.c_str(), nullptr), 1);
  EXPECT_EQ(std::string(found), real_data + "/only.dsc");

  // "./" names are looked up in the first directory only.
  EXPECT_EQ(SycFindFile(found, dir, "./only.dsc", "", data.c_str(), nullptr), 0);
  // An absolute name that is not there is searched by its last component.
  const std::string gone = "/nowhere/only.dsc";
  ASSERT_EQ(SycFindFile(found, nullptr, gone.c_str(), data.c_str(), nullptr), 1);
  EXPECT_EQ(std::string(found), real_data + "/only.dsc");
  const std::string abs = real_data + "/voix.dsc";
  // An absolute name that exists needs no directory list, and dir receives the part before the
  // last component.
  ASSERT_EQ(SycFindFile(found, dir, abs.c_str(), nullptr), 1);
  EXPECT_EQ(std::string(dir), real_data);

  EXPECT_EQ(SycFindFile(found, dir, "missing", "", data.c_str(), nullptr), 0);
  // The file is there, but without a buffer for the result the search reports 0.
  EXPECT_EQ(SycFindFile(nullptr, dir, "voix.dsc", "", nullptr), 0);
  const std::string long_dir(300, 'd');
  EXPECT_EQ(SycFindFile(found, dir, "voix.dsc", long_dir.c_str(), nullptr), 0);
}

TEST(TextHelpersTest, RoundHalfAway) {
  // 2.5 and -1.5 are exact in binary, so they are true halves: both signs move away from zero, to
  // 3 and -2.
  const std::pair<double, long> cases[] = {{2.5, 3}, {-2.5, -3}, {0.3, 0}, {-0.3, 0}, {1.49, 1}, {-1.5, -2}};
  for (auto [x, want] : cases) EXPECT_EQ(round_half_away(x), want) << x;
}

TEST(TextHelpersTest, LowerCaseTables) {
  for (int c = 0; c < 256; ++c) {
    int iso = c;
    // Capitals move up by 32, with 215 left out of the range because it is no letter. The four
    // codes from 138 to 159 lie outside that rule and need their own pairs.
    if ((c >= 'A' && c <= 'Z') || (c >= 192 && c <= 214) || (c >= 216 && c <= 222)) iso = c + 32;
    if (c == 138) iso = 154;
    if (c == 140) iso = 156;
    if (c == 142) iso = 158;
    if (c == 159) iso = 255;
    EXPECT_EQ(char_lower_iso(c), iso) << c;
    int dos = c;
    // In this table just three codes above 127 change; all others there must come back as they
    // are.
    if (c >= 'A' && c <= 'Z') dos = c + 32;
    if (c == 142) dos = 132;
    if (c == 153) dos = 148;
    if (c == 154) dos = 129;
    EXPECT_EQ(char_lower_dos(c), dos) << c;
  }
  // Where char is signed, 0xC9 arrives as -55 and has to be brought back to 201 before it can
  // index a table.
  EXPECT_EQ(char_lower_iso(static_cast<char>(0xC9)), 0xE9);  // signed char input
  EXPECT_EQ(char_lower_iso(0xD7), 0xD7);                      // the multiplication sign
}

TEST(TextHelpersTest, CompareUpperReverseSwap) {
  EXPECT_EQ(text_icmp("Hello", "hELLO"), 0);
  EXPECT_LT(text_icmp("abc", "abd"), 0);
  EXPECT_GT(text_icmp("abcd", "ABC"), 0);
  EXPECT_EQ(text_nicmp("abcX", "ABCy", 3), 0);
  // The comparison leaves the accented letters apart, unlike char_lower_iso, which maps 0xC9 to
  // 0xE9.
  EXPECT_EQ(text_icmp("\xC9", "\xE9") != 0, true);  // only ASCII letters fold
  char empty[] = "";
  EXPECT_STREQ(text_upper(empty), "");
  char word[] = "a\xE9z";
  EXPECT_STREQ(text_upper(word), "A\xE9Z");
  char rev[] = "abcd";
  EXPECT_STREQ(text_reverse(rev), "dcba");

  uint8_t words[6] = {1, 2, 3, 4, 5, 6};
  // The count is in units of 16 bits, not bytes: 3 covers all six bytes. For swap32 below, 1
  // covers four.
  swap16(words, 3);
  EXPECT_EQ(words[0], 2);
  EXPECT_EQ(words[5], 5);
  uint8_t longs[4] = {1, 2, 3, 4};
  swap32(longs, 1);
  EXPECT_EQ(longs[0], 4);
  EXPECT_EQ(longs[3], 1);
}

TEST(MemoryHelpersTest, MoveAllocAlign) {
  char buf[] = "abcdef";
  // Source and target overlap in both directions: moving up must not overwrite bytes still to be
  // copied, and neither must moving down from buf + 2 below.
  EXPECT_EQ(syc_memmove(buf + 1, buf, 4), buf + 1);
  EXPECT_STREQ(buf, "aabcdf");
  EXPECT_EQ(syc_memmove(buf, buf + 2, 3), buf);
  EXPECT_STREQ(buf, "bcdcdf");
  // A length of 0 returns null and not the target, so the result can't be chained as with the
  // standard memmove.
  EXPECT_EQ(syc_memmove(buf, buf, 0), nullptr);

  TestEngine te;
  // A request for 0 bytes still gives a block that has to be freed, along with a message naming
  // the caller's file and line.
  void* z = syc_malloc(te.get(), 0, "here.cpp", 12);
  ASSERT_NE(z, nullptr);
  std::free(z);
  EXPECT_NE(te.messages().find("zero-sized malloc required by here.cpp at line 12.\n"), std::string::npos);
  void* c = syc_calloc(te.get(), 4, 4, "here.cpp", 13);
  ASSERT_NE(c, nullptr);
  void* grown = mem_realloc_copy(c, 32, 16);
  ASSERT_NE(grown, nullptr);
  // Byte 15 is the last of the 16 copied from the old block, which syc_calloc had zeroed; the
  // bytes after it are not checked.
  EXPECT_EQ(static_cast<char*>(grown)[15], 0);
  std::free(grown);

  int32_t v = 13;
  align4(&v);
  // 13 goes up to the next multiple of 4, while 16 is one already and stays.
  EXPECT_EQ(v, 16);
  v = 16;
  align4(&v);
  EXPECT_EQ(v, 16);
}

TEST(MemoryHelpersTest, ModuleShortName) {
  TestEngine te;
  EXPECT_STREQ(module_short_name(te.get(), "enlp   2.0     21/04/98 (parser - english)"), "enlp");
  EXPECT_STREQ(module_short_name(te.get(), "file2sp\t  3.0"), "file2sp");
  // The name ends at the first blank or tab; without either it is cut after 15 characters, here at
  // "o".
  EXPECT_STREQ(module_short_name(te.get(), "abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmno");
}

}  // namespace
