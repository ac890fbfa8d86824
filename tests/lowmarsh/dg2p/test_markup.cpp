// The phonetic input and prosody markup converter: tokens, the symbol
// table, the conversion of several-phoneme symbols, unknown names and the
// output limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lowmarsh/dg2p/g2p_markup.h"

namespace {

std::string convert(const std::string& in, int limit = 1024, int* used = nullptr) {
  char out[1025] = {};
  const int n = markup_convert(out, limit, in.c_str());
  if (used != nullptr) *used = n;
  return out;
}

TEST(Markup, ConvertsSymbolsAndGroups) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"n~[100]", "n[53]j[47]"},           // the shares of an absolute duration
      {"n~", "nj"},                         // no markup: the codes only
      {"h A&u t", "h@t"},                   // names of several characters
      {"E+%~ E+", "\x96\x99"},              // the longest spelling first
      {"a[120(10,100)(50,200)]", "a[120(10,100)(50,200)]"},
      {"a[+20]", "a[+20]"},                 // a relative duration keeps its sign
      {"a[(5,90)]", "a[(5,90)]"},           // a group without a duration
      {"n~[+10(3,80)]", "n[+5(3,80)]j[+5]"},
      {"n~[100(20,90)(70,110)]", "n[53(20,90)]j[47(17,110)]"},
      {"x '2 . *?", "H`-?"},
      {"A% b", "b"},                        // an unknown name: nothing, the rest goes on
      {"Q \x01 b", "b"},                    // characters that start no token are skipped
      {"%\"quoted\" a", "a"},               // a quoted name matches nothing
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.in), c.out) << c.in;
}

TEST(Markup, OutputPastTheLimitStopsAtTheTokenThatDoesNotFit) {
  int used = 0;
  EXPECT_EQ(convert("a b d e", 3, &used), "ab");
  EXPECT_EQ(used, 5);  // "d" was consumed but not written
  EXPECT_EQ(convert("a b", 1024, &used), "ab");
  EXPECT_EQ(used, 3);
}

TEST(MarkupToken, RecordOperations) {
  MarkupToken t;
  EXPECT_EQ(t.set_name("abcdefg", 7), -2);
  EXPECT_STREQ(t.name, "");
  EXPECT_EQ(t.set_name("A&u", 3), 0);
  EXPECT_EQ(t.set_duration("+20"), 0);
  EXPECT_EQ(t.mode, 2);
  EXPECT_EQ(t.set_duration("120"), 0);
  EXPECT_EQ(t.mode, 1);
  EXPECT_EQ(t.set_duration("x"), -1);
  EXPECT_EQ(t.mode, 0);
  EXPECT_EQ(t.set_duration("0"), 0);
  for (int i = 0; i < MARKUP_POINTS_MAX; ++i) EXPECT_EQ(t.add_point("10"), 0);
  EXPECT_EQ(t.add_point("10"), -1);
  EXPECT_EQ(t.set_last_value("300"), 0);
  EXPECT_EQ(t.points[MARKUP_POINTS_MAX - 1].value, 300);
  EXPECT_EQ(t.set_name("a", 1), 0);
  EXPECT_EQ(t.point_count, 0);
}

TEST(MarkupToken, ScansOneTokenAtATime) {
  MarkupToken t;
  int at = 0;
  int length = 0;
  EXPECT_EQ(markup_token("  n~[100] a", &t, &at, &length), 0);
  EXPECT_STREQ(t.name, "n~");
  EXPECT_EQ(at, 2);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(t.duration, 100);
  EXPECT_EQ(markup_token("   ", &t, &at, &length), 1);
  EXPECT_EQ(markup_token("Q", &t, &at, &length), -1);
}

TEST(MarkupSymbols, TheTableIsSortedAndComplete) {
  EXPECT_EQ(markup_symbol_count(), 59);
  EXPECT_STREQ(markup_symbol_name(0), "\"");
  EXPECT_EQ(markup_symbol_name(59), nullptr);
  EXPECT_EQ(markup_symbol_replacement(-1), nullptr);
  for (int i = 1; i < markup_symbol_count(); ++i) {
    EXPECT_LT(std::strcmp(markup_symbol_name(i - 1), markup_symbol_name(i)), 0) << markup_symbol_name(i);
    EXPECT_STREQ(markup_lookup(markup_symbol_name(i)), markup_symbol_replacement(i));
  }
  EXPECT_EQ(markup_lookup("zz"), nullptr);
}

}  // namespace
