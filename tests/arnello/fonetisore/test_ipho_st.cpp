// The stress pass through its driver: the rule kinds, the tag and context
// rules, the vowel rewrites, the marks of the first pass and the limit.
#include <gtest/gtest.h>

#include <string>

#include "arnello/fonetisore/ipho_drivers.h"

namespace {

struct Case {
  const char* in;
  const char* tag;      // null: no tag
  const char* context;  // null: no context
  const char* out;
};

constexpr Case kCases[] = {
    // The default rule and the short words.
    {"kasa", nullptr, "", "k'asa"},
    {"kosa", nullptr, "", "k'osa"},
    {"mio", nullptr, "", "m'io"},
    {"albergo", nullptr, "", "alb'ergo"},
    {"tre", nullptr, "", "tr'e"},
    {"pEr", nullptr, "", "p'Er"},
    {"spOrt", nullptr, "", "sp'Ort"},
    {"in", nullptr, "", "'in"},
    // Word rules, mark after and before the head.
    {"paura", nullptr, "", "pa'ura"},
    {"amErikano", nullptr, "", "amErik'ano"},
    {"albero", nullptr, "", "'albero"},
    {"Ezami", nullptr, "", "Ez'ami"},
    {"Esito", nullptr, "", "'Esito"},
    {"bundEsliga", nullptr, "", "b'undEsliga"},
    // By tag.
    {"parlano", "CV", "", "p'arlano"},
    {"parlano", "CN", "", "parl'ano"},
    {"dormino", "CV", "", "d'ormino"},
    {"dormino", "CN", "", "dorm'ino"},
    {"kapitano", "CN", "", "kapit'ano"},
    // By context.
    {"e", nullptr, "", "'e"},
    {"e", nullptr, "CN", "e"},
    {"e", nullptr, nullptr, "'e"},
    {"ma", nullptr, "", "m'a"},
    {"ma", nullptr, "CN", "ma"},
    {"Ed", nullptr, ",", "'Ed"},
    {"Ed", nullptr, "CN", "Ed"},
    // Vowel rewrites.
    {"idea", nullptr, "", "id'Ea"},
    {"video", nullptr, "", "vid'Eo"},
    {"etereo", nullptr, "", "et'Ereo"},
    {"nukleo", nullptr, "", "n'ukleo"},
    {"idoneo", nullptr, "", "id'Oneo"},
    // Marks of the first pass; no second mark.
    {"tSitt'a", nullptr, "", "tSitt'a"},
    {"perk'E", nullptr, "", "perk'E"},
    {"v'ideo", nullptr, "", "v'ideo"},
    // A rule without a tail keeps the final blank.
    {"Editing", nullptr, "", "'Editing "},
    // A mark before a consonant and before a glide.
    {"rendita", nullptr, "", "'rendita"},
    {"Emmanwel", nullptr, "", "Emman'wel"},
    // No stress, nothing.
    {"psst", nullptr, "", "psst"},
    {"", nullptr, "", ""},
};

TEST(IphoSt, StressRules) {
  for (const Case& c : kCases) {
    char out[1024];
    ipho_run_st_lexer(nullptr, c.in, out, c.tag, c.context, 1023);
    EXPECT_EQ(std::string(out), c.out) << c.in << " tag " << (c.tag ? c.tag : "-") << " context "
                                       << (c.context ? c.context : "-");
  }
}

// kapitano: the stress on the first a and the tag CV unless it is CN.
TEST(IphoSt, KapitanoRetagsTheWord) {
  char out[1024];
  bool retagged = false;
  ipho_run_st_lexer(nullptr, "kapitano", out, "CW", "", 1023, &retagged);
  EXPECT_STREQ(out, "k'apitano");
  EXPECT_TRUE(retagged);
  ipho_run_st_lexer(nullptr, "kapitano", out, "CN", "", 1023, &retagged);
  EXPECT_STREQ(out, "kapit'ano");
  EXPECT_FALSE(retagged);
  // Without a tag the mark is placed and there is no tag to change.
  ipho_run_st_lexer(nullptr, "kapitano", out, nullptr, "", 1023, &retagged);
  EXPECT_STREQ(out, "k'apitano");
  EXPECT_FALSE(retagged);
}

struct LimitCase {
  const char* in;
  int capacity;
  const char* out;
};

TEST(IphoSt, OutputLimit) {
  constexpr LimitCase kLimits[] = {
      {"kasa", 4, "k'as"},          // the a does not fit
      {"kasa", 1, "k"},             // the mark is due with the output full
      {"amErikano", 6, "amErik"},   // the head fits exactly, the mark does not
  };
  for (const LimitCase& c : kLimits) {
    char out[1024];
    char* end = ipho_run_st_lexer(nullptr, c.in, out, nullptr, "", c.capacity);
    EXPECT_STREQ(out, c.out) << c.in;
    EXPECT_EQ(end, out + std::string(c.out).size()) << c.in;
  }
}

// The same buffer for text and output: the text is read whole first.
TEST(IphoSt, SameBufferInAndOut) {
  char buffer[1024] = "amErikano";
  char* end = ipho_run_st_lexer(nullptr, buffer, buffer, nullptr, "", 1023);
  EXPECT_STREQ(buffer, "amErik'ano");
  EXPECT_EQ(end, buffer + 10);
}

}  // namespace
