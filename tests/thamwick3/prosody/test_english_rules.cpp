// The rule files that take the English engine's output labels onto a
// voice's phones: every label of the output map compiles and passes onto
// phones of the voice, on the synthetic test voice always and on the
// converted kal16 voice when it is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/zezizo1/app/motor_chunk.h"
#include "thamwick3/prosody/pro_labels.h"
#include "tools/voicekit/loader_probe.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/app/phone_table.h"

namespace {

namespace fs = std::filesystem;

const std::string kEnglishKal16 = std::string(KVX_SOURCE_DIR) + "/demo/engtxt16.rgl";
const std::string kEnglishTst16 = std::string(KVX_TEST_DATA_DIR) + "/engtst16.rgl";

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The phone table of a written voice as the engine loads it.
bool load_phones(const std::string& descriptor, DicophonPhones* phones, std::string* complaints) {
  kvx::voicekit::LoaderProbe probe;
  const auto* loaded = static_cast<const DicophonPhones*>(probe.load(dicophon_load_phones, descriptor + ".pho"));
  *complaints = probe.take_complaints();
  if (loaded == nullptr) return false;
  *phones = *loaded;
  return true;
}

// The phone table the converter gives kal16: the labels of its label table
// (tools/festvox/kal_phones.csv), in its order.
DicophonPhones kal16_label_table() {
  DicophonPhones phones{};
  std::istringstream lines(read_text(std::string(KVX_SOURCE_DIR) + "/tools/festvox/kal_phones.csv"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("festvox,", 0) == 0) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (fields.size() < 3 || phones.count >= DICOPHON_MAX_PHONES - 1) continue;
    const int i = phones.count++;
    phones.labels[i][0] = fields[1][0];
    phones.labels[i][1] = fields[1].size() > 1 ? fields[1][1] : ' ';
    phones.type[i] = static_cast<int16_t>(fields[2] == "VO"   ? PHONE_TYPE_VOWEL
                                          : fields[2] == "CO" ? PHONE_TYPE_CONSONANT
                                                              : PHONE_TYPE_OTHER);
  }
  return phones;
}

std::set<std::string> labels_of(const DicophonPhones& phones) {
  std::set<std::string> own;
  for (int i = 0; i < phones.count; ++i) {
    std::string label(phones.labels[i], 2);
    if (label[1] == ' ') label.resize(1);
    own.insert(label);
  }
  return own;
}

// The distinct back-end labels of the output map, "#" and "^" included.
std::set<std::string> output_labels() {
  std::set<std::string> labels;
  for (int row = 0; row < PRO_OUTPUT_COUNT; ++row) labels.insert(output_map_output(row));
  return labels;
}

// Compiles the rule file for the voice's phones and passes every output
// label through the phoneme rules alone: each must become phones of the
// voice that have units (the silence for a pause).
void check_rule_file(const std::string& rules, const DicophonPhones& phones,
                     const std::set<std::string>& sounding) {
  app_test::RuleFixture f({});
  f.phones() = phones;
  ASSERT_EQ(f.compile(read_text(rules)), 0) << f.messages();
  ASSERT_EQ(f.messages(), "") << rules;
  for (const std::string& label : output_labels()) {
    app_test::MotorChunk chunk(f, label);
    ASSERT_GE(chunk.run(), 0) << label;
    const std::string out = chunk.labels();
    EXPECT_FALSE(out.empty()) << label;
    std::istringstream phones_out(out);
    std::string phone;
    while (phones_out >> phone) EXPECT_TRUE(sounding.count(phone) != 0) << label << " -> " << out;
    const bool pause = label == "#" || label == "^";
    EXPECT_EQ(out == "sl", pause) << label << " -> " << out;
  }
  EXPECT_EQ(f.messages(), "") << rules;
}

TEST(EnglishRules, EveryOutputLabelReachesTheTestVoice) {
  kvx::test::TempDir dir;
  const std::string folder = dir.file("tst16");
  const kvx::voicekit::WrittenVoice written = kvx::voicekit::synth_into(folder);
  ASSERT_TRUE(written.ok()) << written.report.text();
  DicophonPhones phones{};
  std::string complaints;
  ASSERT_TRUE(load_phones(folder + "/tst16.dsc", &phones, &complaints)) << complaints;
  const std::vector<std::string>& units = kvx::voicekit::synth_unit_phones();
  check_rule_file(kEnglishTst16, phones, std::set<std::string>(units.begin(), units.end()));
}

// kal16 as scripts/voices.sh left it in demo/voices, else converted from
// the download cache (skipped when neither is there).
TEST(EnglishRules, EveryOutputLabelReachesKal16) {
  kvx::test::TempDir dir;
  std::string descriptor = std::string(KVX_SOURCE_DIR) + "/demo/voices/kal16/kal16.dsc";
  if (!fs::exists(descriptor)) {
    const std::string folder = dir.file("kal16");
    kvx::voicekit::Dictionary dictionary;
    kvx::festvox::test::convert_cached_package(
        {"festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group", "kal_phones.csv"},
        "kal16", "en.USA", dir, folder, &dictionary);
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
    descriptor = folder + "/kal16.dsc";
  }
  DicophonPhones phones{};
  std::string complaints;
  ASSERT_TRUE(load_phones(descriptor, &phones, &complaints)) << complaints;
  check_rule_file(kEnglishKal16, phones, labels_of(phones));
}

TEST(EnglishRules, EveryOutputLabelReachesKal16sLabelTable) {
  const DicophonPhones phones = kal16_label_table();
  ASSERT_EQ(phones.count, 62);
  check_rule_file(kEnglishKal16, phones, labels_of(phones));
}

TEST(EnglishRules, CentringDiphthongsShareTheirDuration) {
  app_test::RuleFixture f({});
  f.phones() = kal16_label_table();
  ASSERT_EQ(f.compile(read_text(kEnglishKal16)), 0) << f.messages();
  for (const char* label : {"Ar", "Er", "Ur"}) {
    app_test::MotorChunk chunk(f, label);
    ASSERT_GE(chunk.run(), 0);
    ASSERT_EQ(chunk.array().size(), 2u) << label << " -> " << chunk.labels();
    EXPECT_EQ(chunk.labels().substr(chunk.labels().size() - 1), "r");
    for (const ChunkPhone& p : chunk.array()) {
      EXPECT_EQ(p.work->record.position(0), 5) << label;
      EXPECT_EQ(p.work->record.position(1), 5) << label;
    }
  }
}

}  // namespace
