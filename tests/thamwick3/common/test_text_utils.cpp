// The splitter, string appending and the in-place conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "thamwick3/common/text_utils.h"

namespace {

// Checks the splitter, the appending and the in-place conversions against fixed texts. pieces()
// copies the null-terminated array into strings before freeing it, because the pieces point into
// memory that goes with the array. Even for null text the splitter must return an array, since the
// loop reads its first element.
std::vector<std::string> pieces(const char* text, const char* delimiters) {
  char** result = split_tokens(text, delimiters);
  std::vector<std::string> out;
  for (char** p = result; *p != nullptr; ++p) out.emplace_back(*p);
  split_tokens_free(result);
  return out;
}

TEST(SplitTokens, Table) {
  using V = std::vector<std::string>;
  // Runs of delimiters give no empty pieces, and each character of the delimiter string counts on
  // its own. Blanks stay in the pieces when only "/" splits.
  const std::tuple<const char*, const char*, V> cases[] = {
      {"//NN/VB", "/", V{"NN", "VB"}},
      {"///", "/", V{}},
      {"", "/", V{}},
      {"NN", "/", V{"NN"}},
      {"a b\tc  ", " \t", V{"a", "b", "c"}},
      {"k a t / k ei t", "/", V{"k a t ", " k ei t"}},
  };
  for (const auto& [text, delimiters, expected] : cases) EXPECT_EQ(pieces(text, delimiters), expected) << text;
  EXPECT_EQ(pieces(nullptr, "/"), V{});
}

TEST(SplitTokens, PiecesShareOneCopy) {
  char** result = split_tokens(" x y ", " ");
  ASSERT_NE(result[0], nullptr);
  // x sits at index 1 of the text and y at 3, hence the difference of 2.
  EXPECT_EQ(result[1], result[0] + 2);
  split_tokens_free(result);
}

TEST(AppendString, JoinsAndReplaces) {
  char* s = nullptr;
  ASSERT_EQ(append_string(&s, "ab"), 1);
  ASSERT_EQ(append_string(&s, ""), 1);
  ASSERT_EQ(append_string(&s, "cd"), 1);
  EXPECT_STREQ(s, "abcd");
  std::free(s);
}

TEST(LowerAscii, OnlyAToZ) {
  // "@" and "[" are the neighbours of A and Z in ASCII.
  char text[] = "AbZ[\xc9@";
  lower_ascii(text);
  EXPECT_STREQ(text, "abz[\xc9@");
}

TEST(FoldAccents, Table) {
  // Each byte is replaced by one byte, so the length stays the same and 0xdf becomes a single "s".
  const std::tuple<std::string, int, std::string> cases[] = {
      {"\xc5ngstr\xf6m", FOLD_CODING_ISO8859_1, "Angstrom"},
      {"\xd7\xf7\xa9\xdf\xff", FOLD_CODING_ISO8859_1, "\xd7\xf7\xa9sy"},  // times, divide, copyright kept
      {"\x80\x81\x9a\x9f\xa4\xa6\xa8", 0, "CuUFn\xa6\xa8"},              // code page 850
      {"\x9b\xe9", 0, "\x9b\xe9"},
  };
  for (const auto& [text, coding, expected] : cases) {
    std::string s = text;
    fold_accents_ascii(reinterpret_cast<uint8_t*>(s.data()), s.size(), coding);
    EXPECT_EQ(s, expected) << coding;
  }
}

}  // namespace
