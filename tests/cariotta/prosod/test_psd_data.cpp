// The prosody's data files and phoneme records: the phoneme table and its
// lookups, the parameter reader, the F0 pattern records, the network's
// check, each refusal of a file the loaders meet, and the duration
// operations of a phoneme.
#include <gtest/gtest.h>

#include <string>

#include "tests/cariotta/prosod/psd_test_data.h"

namespace {

// The reader takes the table line by line. Comment lines, blank lines and CR LF endings are
// accepted, and each entry's fields are checked after the read. The order of entries matters to
// callers, because the lookup answers with an index and gives the last entry for a name it does
// not find.
TEST(PsdPhoneTable, ReadsUpToAnUnknownClassAndFindsTokens) {
  PhoneTable table;
  std::string why;
  // Nasalada is no class the reader knows, so the table ends there without an error: yy is left
  // out, and so is the well-formed zz after it, which leaves a size of 2.
  ASSERT_TRUE(phone_table_read("// comment\r\n\nxx Vogal Sonora 0 80\r\n## Silencio Surda 1 100\nyy Nasalada Sonora 2 60\n"
                               "zz Vogal Sonora 3 70\n",
                               &table, &why))
      << why;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "xx");
  EXPECT_EQ(table[0].klass, PSD_VOWEL);
  EXPECT_EQ(table[0].voiceless, 0);
  EXPECT_EQ(table[0].contour.duration, 80);
  EXPECT_EQ(table[1].voiceless, 1);
  // The apostrophe that marks stress in a transcription is not part of the phoneme's name.
  EXPECT_EQ(phone_find(table, "'xx"), phone_find(table, "xx"));
  EXPECT_EQ(phone_find(table, "zz"), 1);  // unknown: the last entry
  // The text ends at Ctrl-Z.
  ASSERT_TRUE(phone_table_read("## Silencio Surda 1 100\n\x1a" "bad line\n", &table, &why)) << why;
  // A size of 1, not 3, shows that a second read replaces the table. The literal is split after
  // \x1a because b, a and d are hex digits and would be taken into the escape.
  EXPECT_EQ(table.size(), 1u);
}

TEST(PsdPhoneTable, RefusesWhatTheReaderCannotTrust) {
  // The last line is 24 characters of fields plus 176 blanks, exactly 200 before the newline, so
  // it is refused for its length although its fields are good.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"no pause", "xx Vogal Sonora 0 80\n"},
      {"four fields", "xx Vogal Sonora 0\n## Silencio Surda 1 100\n"},
      {"200 characters", "## Silencio Surda 1 100 " + std::string(176, ' ') + "\n"},
  };
  for (const auto& c : cases) {
    PhoneTable table;
    std::string why;
    EXPECT_FALSE(phone_table_read(c.text.c_str(), &table, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

// The name before a value is not looked at: "anything" fills d[0] because it comes first under
// DURACAO, and G0 starts again at index 0 under F0. Inserting a line in a section therefore shifts
// the values after it.
TEST(PsdParameters, ValuesCountByOrderInTheirSection) {
  PsdParameters p;
  std::string why;
  ASSERT_TRUE(psd_parameters_read("// c\nDURACAO\nanything = 1.5;\nD1: 400 // pause\nF0\nG0 0.75\n", &p, &why)) << why;
  EXPECT_FLOAT_EQ(p.d[0], 1.5f);
  EXPECT_FLOAT_EQ(p.d[1], 400.0f);
  EXPECT_FLOAT_EQ(p.g[0], 0.75f);
  std::string many = "F0\n";
  for (int i = 0; i < 151; ++i) many += "g = 1\n";
  const struct {
    const char* name;
    std::string text;
  } refused[] = {
      {"value before a section", "D0 = 1\nDURACAO\n"},
      {"name without value", "DURACAO\nD0\n"},
      {"151 values", many},
      {"200 characters", "DURACAO\nD0 = 1 " + std::string(200, ' ') + "\n"},
  };
  for (const auto& c : refused) EXPECT_FALSE(psd_parameters_read(c.text.c_str(), &p, &why)) << c.name;
}

TEST(PsdFiles, PatternRecordsAndNetworks) {
  F0Pattern p;
  p.code1 = 15;
  p.left[4] = -1;
  p.focus = 1;
  p.per_syllable[1] = 2;
  p.names[3][0] = 'A';
  p.names[3][1] = 'A';
  p.triples[29][2] = -7;
  uint8_t record[F0_PATTERN_SIZE];
  f0_pattern_encode(p, record);
  // Fixed offsets are checked as well as the round trip, which would not notice encoder and
  // decoder moving a field together.
  EXPECT_EQ(record[0], 15);
  EXPECT_EQ(record[56], 1);
  EXPECT_EQ(record[88], 'A');
  const F0Pattern back = f0_pattern_decode(record);
  EXPECT_EQ(back.left[4], -1);
  EXPECT_EQ(back.per_syllable[1], 2);
  EXPECT_EQ(back.triples[29][2], -7);

  std::string why;
  const std::string good = psd_test::synapse_file({});
  EXPECT_TRUE(nn_check(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &why)) << why;
  EXPECT_FALSE(nn_check(reinterpret_cast<const uint8_t*>(good.data()), good.size() - 1, &why));
  psd_test::Network one_input;
  one_input.inputs = 1;
  const std::string wrong = psd_test::synapse_file(one_input);
  EXPECT_FALSE(nn_check(reinterpret_cast<const uint8_t*>(wrong.data()), wrong.size(), &why));
  // nn_load is given no length, so it must get only data that nn_check has accepted.
  psd_network net;
  nn_load(&net, reinterpret_cast<const uint8_t*>(good.data()));
  EXPECT_EQ(net.hidden, 2);
  EXPECT_EQ(net.w_in.size(), 83u);
  EXPECT_EQ(net.w_out[1].size(), 5u);
}

TEST(PsdPhone, ScaleThenClamp) {
  psd_phone p;
  p.klass = PSD_PLOSIVE;
  p.contour.duration = 100;
  phone_scale(&p, 1.25f);
  EXPECT_EQ(phone_duration(p), 125);
  EXPECT_FLOAT_EQ(p.ratio, 1.25f);
  // The second pair of bounds applies to a plosive: 1.25 lies within 0.5 to 3.0 but above 1.125,
  // so the ratio drops to 1.125 and 112.5 becomes 112.
  phone_clamp(&p, 0.5f, 3.0f, 0.5f, 1.125f);
  EXPECT_EQ(phone_duration(p), 112);
  EXPECT_FLOAT_EQ(p.ratio, 1.125f);
  // A silence is bounded to [0, 100] alone; a ratio of 0 keeps a duration 0.
  psd_phone pause;
  pause.klass = PSD_SILENCE;
  pause.contour.duration = 100;
  phone_scale(&pause, 0.0f);
  // Both lower bounds are 0.5 and would bring this pause back to 50.
  phone_clamp(&pause, 0.5f, 3.0f, 0.5f, 1.5f);
  EXPECT_EQ(phone_duration(pause), 0);
}

}  // namespace
