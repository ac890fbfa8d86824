// The Polish prosody model on its own: the phoneme table, the notation
// read back, the records, the phrase marks and the durations and pitches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vistrel/pphon/php_codes.h"
#include "vistrel/ppros/prp_model.h"

namespace {

struct Model {
  PolPhonemeRow table[PRP_TABLE_ROWS + 1];
  php::ClassTables classes;
  Model() {
    pprp_read_phoneme_table(table, pprp_phoneme_table_text);
    pol_letter_classes(classes.letter, classes.phoneme, classes.voicing);
  }
};

std::string codes_of(const char* notation) {
  unsigned char out[PRP_TEXT];
  const int n = pol_parse_notation(out, notation);
  return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

TEST(PrpModel, TheTableAndItsOutputNames) {
  const Model m;
  EXPECT_EQ(m.table[0].code, 'i');
  EXPECT_EQ(m.table[0].duration, 70);
  EXPECT_EQ(m.table[10].pl, 1);
  EXPECT_EQ(m.table[29].ns, 1);
  EXPECT_EQ(m.table[37].code, '#');
  EXPECT_EQ(m.table[37].duration, 100);
  EXPECT_EQ(pprp_phoneme_row('r', m.table), 34);
  EXPECT_EQ(std::string(pprp_output_name(34), 2), "rr");
  EXPECT_EQ(pprp_phoneme_row('%', m.table), PRP_TABLE_ROWS) << "an absent code";
  EXPECT_EQ(std::string(pprp_output_name(PRP_TABLE_ROWS), 2), "# ");
  EXPECT_EQ(m.table[PRP_TABLE_ROWS].duration, 0);
  EXPECT_EQ(std::string(pprp_output_name(pprp_phoneme_row(php::kSj, m.table)), 2), "s'");
}

TEST(PrpModel, TheNotationReadsBackIntoCodes) {
  EXPECT_EQ(codes_of("m *a =m a ="), "m*a=ma=");
  EXPECT_EQ(codes_of("s'*o s =t r a ="), "\x9E*os=tra=");
  EXPECT_EQ(codes_of("Dzv 'i k ="), "\xA8v'ik=");
  EXPECT_EQ(codes_of("@ x"), "@ x");
  EXPECT_EQ(codes_of("Dm"), "m") << "D without z is dropped";
}

TEST(PrpModel, DurationsOfTheRules) {
  const Model m;
  // j after m, stress flags 0, position 61: 0.8 x 30.
  EXPECT_EQ(pprp_phoneme_duration('j', 'm', 0, 61, m.table), 24);
  // A vowel in the last syllable of a statement: 70 x 0.8 x 1.6.
  EXPECT_EQ(pprp_phoneme_duration('i', 'm', 0, 63, m.table), 89);
  // A plosive with stress 2: 55 x 0.85 x 1.2.
  EXPECT_EQ(pprp_phoneme_duration('p', 'a', 2, 51, m.table), 56);
  EXPECT_EQ(pprp_pitch_change(60, 50), 246) << "end minus start modulo 256";
  EXPECT_EQ(pprp_pitch_change(50, 60), 10);
}

// The records of a notation text after the phrase marks and the model.
std::vector<PolPhonemeRecord> model_of(const Model& m, const char* notation) {
  unsigned char codes[PRP_TEXT];
  const int n = pol_parse_notation(codes, notation);
  unsigned char text[PRP_TEXT];
  const int length = pprp_phrase_marks(text, codes, n, m.classes.phoneme);
  std::vector<PolPhonemeRecord> records(PRP_RECORDS);
  int count = pprp_build_records(records.data(), PRP_RECORDS, text, length);
  count = pprp_prosody(records.data(), PRP_RECORDS, count, m.table);
  records.resize(static_cast<size_t>(count));
  return records;
}

std::string phrase_text(const Model& m, const char* notation) {
  unsigned char codes[PRP_TEXT];
  const int n = pol_parse_notation(codes, notation);
  unsigned char text[PRP_TEXT];
  const int length = pprp_phrase_marks(text, codes, n, m.classes.phoneme);
  return std::string(reinterpret_cast<char*>(text), static_cast<size_t>(length));
}

TEST(PrpModel, AQuestionWithAnInterrogativeEndsFalling) {
  const Model m;
  EXPECT_EQ(phrase_text(m, "&|k t 'o =|m 'a =|?=|"), "&|kt'o=|m'a`=|>=/|");
  EXPECT_EQ(phrase_text(m, "m 'a =|?=|"), "m'a`=|?=/|");
  // The falling question's pause is still 200, its phrase a statement's.
  const std::vector<PolPhonemeRecord> r = model_of(m, "&|k t 'o =|m 'a =|?=|");
  ASSERT_FALSE(r.empty());
  bool pause = false;
  for (const PolPhonemeRecord& rec : r) {
    if (rec.code == '#' && rec.duration == 200) pause = true;
  }
  EXPECT_TRUE(pause);
}

TEST(PrpModel, ALongPhraseSplitsAtItsConjunction) {
  const Model m;
  std::string words;
  for (int i = 0; i < 12; ++i) words += "$|m *a =m a =|";
  std::string text = words + "{|i =|" + words + ".=|";
  unsigned char codes[PRP_TEXT];
  const int n = pol_parse_notation(codes, text.c_str());
  std::vector<PolPhonemeRecord> records(PRP_RECORDS);
  int count = pprp_build_records(records.data(), PRP_RECORDS, codes, n);
  pprp_phrase_durations(records.data(), count, m.table);
  int commas = 0;
  for (int i = 0; i < count; ++i) {
    if (records[static_cast<size_t>(i)].code == ',') {
      ++commas;

    }
    EXPECT_NE(records[static_cast<size_t>(i)].code, '{');
  }
  EXPECT_EQ(commas, 1) << "a comma pause at the syllable end before the conjunction";
}

TEST(PrpModel, ASingleRecordTakesTheFirstRecordsPitch) {
  const Model m;
  PolPhonemeRecord r[2] = {};
  r[0].code = 'a';
  EXPECT_EQ(pprp_prosody(r, 2, 1, m.table), 1);
  EXPECT_GT(r[0].duration, 0);
  EXPECT_EQ(r[0].start_pitch, 65);
}


// The chunk corrections on the text pprp builds from the transcriber's
// records (each word "tag|" and "notation|", punctuation moved before its
// word end).
TEST(PrpModel, ChunkCorrectionsOnTheTranscribersText) {
  const Model m;
  struct Case {
    const char* text;
    const char* marked;
    const char* why;
  };
  const Case cases[] = {
      {"v j 'e m =|&|k t 'o =|d 'o m =|.=|", "vj'em`=|kt'o=|d'om=|.=/|",
       "an interrogative right after a word loses its class"},
      {"&|k t 'o =|d 'o m =|?=|", "&|kt'o=|d'om`=|>=/|", "at the start it keeps it: a falling question"},
      {"v j 'e m =|,=|&|k t 'o =|?=|", "vj'em`=|,=/|&|kt'o=|>=/|", "after a comma it keeps it"},
      {"m 'a =|o =n a =|$|j 'e s t =|d 'o m =|.=|", "m'a`=]|$|o=na=|j'est`=|d'om=|.=/|",
       "the word before \"jest\" takes the class"},
      {"o =n a =|$|j 'e s t =|d 'o m =|.=|", "$|o=na=|j'est`=|d'om=|.=/|",
       "the fragment's first word takes it as a word"},
      {"m 'a =|o =n' i =|$|s 'o N =|.=|", "m'a`=]|$|o=n'i=|s'oN`=|.=/|", "the word before \"sa\" takes the class"},
  };
  for (const Case& c : cases) {
    std::string want = c.marked;
    for (size_t at; (at = want.find("n'")) != std::string::npos;) want.replace(at, 2, "\xA4");
    EXPECT_EQ(phrase_text(m, c.text), want) << c.why;
  }
}

}  // namespace
