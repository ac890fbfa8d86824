// proso: phone strings into \proso blocks: labels as \proso reads them,
// durations by phone type, a falling F0 per stretch between pauses, and
// segments within 255 ms and 127 Hz.
#include <gtest/gtest.h>

#include <string>

#include "tools/proso/proso.h"

namespace kvx::proso {
namespace {

constexpr int kUnknown = 0;
constexpr int kItalian = 3;
constexpr int kEnglish = 4;

struct Case {
  const char* what;
  int language;
  const char* phones;
  const char* want;
  ProsoOptions options;
};

ProsoOptions with(int language, int percent = 100, int f0_start = 120, int f0_end = 85) {
  ProsoOptions o;
  o.language = language;
  o.duration_percent = percent;
  o.f0_start = f0_start;
  o.f0_end = f0_end;
  return o;
}

const Case kCases[] = {
    // m (80 ms) then a (130 ms): F0 falls from 120 to 85 Hz over the 210 ms.
    {"falling F0 over a stretch", kUnknown, "m a", "\\proso{m 120 0 80 107 0 a 107 0 130 85 0}", with(kUnknown)},
    {"pauses, each stretch falling anew", kUnknown, "_ a _300 a _",
     "\\proso{sil 250 a 120 0 130 85 0 sil 300 a 120 0 130 85 0 sil 250}", with(kUnknown)},
    {"nothing", kUnknown, "  ", "", with(kUnknown)},
    // English labels as the inventory writes them, with or without their
    // closing quote; a vowel 130 ms, a nasal 70, a fricative 95.
    {"English labels", kEnglish, "@@ ng\" sh", "\\proso{@@\" 120 0 130 105 0 ng\" 105 0 70 96 0 sh\" 96 0 95 85 0}",
     with(kEnglish)},
    {"the inventory's pause", kEnglish, "# a", "\\proso{sil 250 a\" 120 0 130 85 0}", with(kEnglish)},
    // Italian: a plosive 75, an affricate 110, a liquid 65, a semi-vowel 60.
    {"Italian phone types", kItalian, "t tS l j",
     "\\proso{t\" 120 0 75 112 0 tS\" 112 0 110 99 0 l\" 99 0 65 92 0 j\" 92 0 60 85 0}", with(kItalian)},
    // 300 %: a vowel of 390 ms takes two segments of at most 255 ms.
    {"long phones cut at 255 ms", kUnknown, "a", "\\proso{a 120 0 195 103 0 195 85 0}", with(kUnknown, 300)},
    // 400 to 50 Hz within one vowel: three segments of at most 127 Hz.
    {"steep falls cut at 127 Hz", kUnknown, "a", "\\proso{a 400 0 44 282 0 43 166 0 43 50 0}",
     with(kUnknown, 100, 400, 50)},
};

class ProsoLine : public testing::TestWithParam<Case> {};

TEST_P(ProsoLine, Writes) {
  const Case& c = GetParam();
  std::string out;
  std::string error;
  ASSERT_TRUE(proso_line(c.phones, c.options, &out, &error)) << error;
  EXPECT_EQ(out, c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProsoLine, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST(ProsoLine, Refuses) {
  for (const auto& [language, phones, reason] : {std::tuple<int, const char*, const char*>{kEnglish, "a x", "'x'"},
                                                {kItalian, "th", "'th'"},
                                                {kUnknown, "a _0", "pause '_0'"},
                                                {kUnknown, "a _10001", "pause '_10001'"},
                                                {kUnknown, "a _1234567", "pause"}}) {
    std::string out;
    std::string error;
    EXPECT_FALSE(proso_line(phones, with(language), &out, &error)) << phones;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kvx::proso
