// The reading tables of the Italian pre-processor: name tables parallel to
// the text utilities' character sets, bisection lists in byte order, the
// acronym readings in the transcriber's phoneme letters, and the generated
// tables in step with their readable source.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arnello/preproc/ippi_tables.h"
#include "global/lib_ucs/ucs_charsets.h"

namespace {

bool ends_in_blank(const char* text) {
  const size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == ' ';
}

TEST(IppiTables, NameTablesFollowTheCharacterSets) {
  const struct {
    const char* name;
    const char* const* names;
    int count;
    size_t set_size;
  } tables[] = {
      {"letters", ippi_letter_names, ippi_letter_names_count, std::strlen(ucs_charsets[UCS_LOWER])},
      {"symbols", ippi_symbol_names, ippi_symbol_names_count, std::strlen(ucs_charsets[UCS_SYMBOLS])},
      {"math signs", ippi_math_names, ippi_math_names_count, std::strlen(ucs_charsets[UCS_MATH])},
      {"web-address prefixes", ippi_url_readings, ippi_url_readings_count, UCS_URL_PREFIX_COUNT},
  };
  for (const auto& t : tables) {
    EXPECT_EQ(static_cast<size_t>(t.count), t.set_size) << t.name;
    for (int i = 0; i < t.count; ++i) EXPECT_TRUE(ends_in_blank(t.names[i])) << t.name << " " << i;
  }
  EXPECT_EQ(ippi_letter_names_count, 61);
  EXPECT_EQ(ippi_symbol_names_count, 103);
  EXPECT_EQ(ippi_math_names_count, 14);
  EXPECT_EQ(ippi_url_readings_count, 19);
  EXPECT_EQ(std::strlen(ucs_charsets[UCS_UPPER]), std::strlen(ucs_charsets[UCS_LOWER]));
  // Spot checks that the positions line up.
  EXPECT_STREQ(ippi_letter_names[std::strchr(ucs_charsets[UCS_LOWER], 'h') - ucs_charsets[UCS_LOWER]], "akka ");
  EXPECT_STREQ(ippi_symbol_names[std::strchr(ucs_charsets[UCS_SYMBOLS], '@') - ucs_charsets[UCS_SYMBOLS]],
               "{FW} chiocciola ");
  EXPECT_STREQ(ippi_math_names[std::strchr(ucs_charsets[UCS_MATH], '\xF7') - ucs_charsets[UCS_MATH]],
               "div\xECsoper ");
  EXPECT_STREQ(ippi_digit_names[20], "zero ");
}

TEST(IppiTables, BisectionListsAreInByteOrder) {
  const struct {
    const char* name;
    const char* const* list;
    int count;
    int stride;  // 2 for a table of pairs searched by their first string
  } lists[] = {
      {"function words", ippi_function_words, ippi_function_words_count, 1},
      {"short words", ippi_short_words, ippi_short_words_count, 1},
      {"spelled acronyms", ippi_spelled_acronyms, ippi_spelled_acronyms_count, 1},
      {"acronyms", ippi_acronyms, ippi_acronyms_count, 2},
      {"weekdays", ippi_weekday_abbreviations, ippi_weekday_abbreviations_count, 2},
      {"unit prefixes", ippi_unit_prefixes, ippi_unit_prefixes_count, 2},
  };
  for (const auto& l : lists) {
    const int last = l.count - l.stride;  // the terminating entry
    EXPECT_STREQ(l.list[last], "") << l.name;
    for (int i = l.stride; i < last; i += l.stride) {
      EXPECT_LE(std::strcmp(l.list[i - l.stride], l.list[i]), 0) << l.name << ": " << l.list[i];
    }
  }
  EXPECT_EQ(ippi_function_words_count, 446);
  EXPECT_EQ(ippi_short_words_count, 81);
  EXPECT_EQ(ippi_spelled_acronyms_count, 7);
  EXPECT_EQ(ippi_consonant_pairs_count, 14);
}

// Every acronym row: a key of lower-case letters and one blank, and a
// reading "[transcription] key" whose transcription uses only the phoneme
// letters of the transcriber and the stress mark.
TEST(IppiTables, AcronymReadingsHaveTheirForm) {
  static const char kPhonemeLetters[] = "aeEioOujwbdfgklLmnJprsStvzZ'";
  ASSERT_EQ(ippi_acronyms_count, 270);
  for (int i = 0; i + 2 < ippi_acronyms_count; i += 2) {
    const std::string key = ippi_acronyms[i];
    const std::string reading = ippi_acronyms[i + 1];
    ASSERT_GE(key.size(), 2u) << i;
    EXPECT_EQ(key.back(), ' ') << key;
    for (size_t k = 0; k + 1 < key.size(); ++k) EXPECT_TRUE(key[k] >= 'a' && key[k] <= 'z') << key;
    const size_t close = reading.find("] ");
    ASSERT_EQ(reading[0], '[') << reading;
    ASSERT_NE(close, std::string::npos) << reading;
    EXPECT_EQ(reading.substr(close + 2), key) << reading;
    const std::string transcription = reading.substr(1, close - 1);
    EXPECT_FALSE(transcription.empty()) << reading;
    for (const char c : transcription) EXPECT_NE(std::strchr(kPhonemeLetters, c), nullptr) << reading;
  }
}

TEST(IppiTables, TheGivenAcronymRowsStandAsGiven) {
  const std::vector<std::pair<const char*, const char*>> given = {
      {"abs ", "[abiEsse] abs "},       {"aon ", "[aoEnne] aon "},
      {"bbc ", "[bibis'i] bbc "},       {"cobac ", "[kObak] cobac "},
      {"fbi ", "[Efbi'aj] fbi "},       {"hiv ", "[akajv'u] hiv "},
      {"lascomes ", "[l'askomes] lascomes "}, {"pri ", "[piErre'i] pri "},
      {"seat ", "[sEat] seat "},        {"unams ", "[unamz] unams "},
      {"wc ", "[vutSi] wc "},
  };
  for (const auto& [key, reading] : given) {
    bool found = false;
    for (int i = 0; i + 1 < ippi_acronyms_count; i += 2) {
      if (std::strcmp(ippi_acronyms[i], key) != 0) continue;
      EXPECT_STREQ(ippi_acronyms[i + 1], reading);
      found = true;
    }
    EXPECT_TRUE(found) << key;
  }
}

TEST(IppiTables, GeneratedTablesMatchTheirSource) {
  const std::string command =
      std::string("python3 ") + KVX_SOURCE_DIR + "/arnello/preproc/gen_ippi_tables.py --check 2>&1";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "python3 is not available";
  EXPECT_EQ(status, 0) << "run arnello/preproc/gen_ippi_tables.py";
}

}  // namespace
