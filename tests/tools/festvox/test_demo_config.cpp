// The demo as it is checked in: its label tables convert, its voice table,
// channel description, resource file and mode files check out around
// voices made from small group files (for the voice cut from a recorded
// corpus, from a tiny corpus; for the voices generated from espeak-ng,
// around a voice of their phone table's phones and a silence),
// and its \proso texts are what proso writes from their phone strings and
// name only phones of their voice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "tests/tools/festvox/corpus_builder.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/festvox/demo_package.h"
#include "tests/tools/festvox/group_builder.h"
#include "tests/bench/temp_dir.h"
#include "tools/festvox/convert.h"
#include "tools/festvox/corpus_voice.h"
#include "tools/proso/proso.h"
#include "tools/voicekit/check.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;

struct DemoVoice {
  const char* name;
  const char* table;                      // label table under tools/festvox, or none
  std::vector<const char*> diphones;      // a few of its database's diphones
  const char* phones = nullptr;           // a generated voice's phone table under tools/espvoice
  bool corpus = false;                    // the table labels a recorded corpus
};

const DemoVoice kVoices[] = {
    {"kal16", "kal_phones.csv", {"pau-pau", "pau-hh", "hh-ax"}},
    {"ita16", "ita_phones.csv", {"#-#", "#-b", "b-a"}},
    {"tst16", nullptr, {}},
    {"rus16", "ru_phones.csv", {}, nullptr, true},
    {"fra16", nullptr, {}, "fr_phones.csv"},
    {"deu16", nullptr, {}, "de_phones.csv"},
    {"nld16", nullptr, {}, "nl_phones.csv"},
    {"bra16", nullptr, {}, "pt_phones.csv"},
    {"spa16", nullptr, {}, "es_phones.csv"},
    {"pol16", nullptr, {}, "pl_phones.csv"},
};

// The voices that read text through a language engine, each with its
// rule file: the French, Spanish, Polish, Brazilian, Dutch and German ones
// on the generated voices and on the mapped voices that stand in for them.
const char* const kTextVoices[] = {"itatxt16",   "pltxt16",  "plitatxt16", "estxt16",    "esitatxt16",
                                   "bptxt16",    "bpitatxt16", "fratxt16", "fritatxt16", "engtxt16",
                                   "nltxt16",    "nlkaltxt16", "detxt16",  "dekaltxt16", "rustxt16"};

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

LabelTable table(const std::string& name) { return test::checked_in_table(name); }

LabelTable phone_table(const std::string& name) { return test::generated_phone_table(name); }

// The language field of a voice in demo/voix.dsc.
std::string demo_language(const std::string& voice) {
  for (const std::string& line : lines_of(kSource + "/demo/voix.dsc")) {
    std::istringstream words(line);
    std::string name;
    std::string language;
    if (words >> name >> language && name == voice) return language;
  }
  return "";
}

int language_of(const std::string& voice) { return vox_language_code(demo_language(voice).c_str()); }

// The dictionary labels of a demo voice.
std::set<std::string> dictionary_labels(const DemoVoice& v) {
  std::set<std::string> labels;
  if (v.table != nullptr || v.phones != nullptr) {
    const LabelTable t = v.table != nullptr ? table(v.table) : phone_table(v.phones);
    for (const LabelRow& row : t.rows()) labels.insert(row.phone.label);
  } else {
    const voicekit::VoiceSetup synth = voicekit::synth_voice();
    for (const voicekit::Phone& p : synth.dictionary.phones) labels.insert(p.label);
  }
  return labels;
}

TEST(DemoConfig, TheLabelTablesRead) {
  EXPECT_EQ(table("kal_phones.csv").rows().size(), 62u);
  EXPECT_EQ(table("ita_phones.csv").rows().size(), 41u);
  EXPECT_EQ(table("ru_phones.csv").rows().size(), 51u);
  EXPECT_EQ(table("ita_fr_phones.csv").rows().size(), 41u);
  EXPECT_EQ(phone_table("fr_phones.csv").rows().size(), 36u);
  EXPECT_EQ(phone_table("de_phones.csv").rows().size(), 73u);
  EXPECT_EQ(phone_table("nl_phones.csv").rows().size(), 47u);
  EXPECT_EQ(phone_table("pt_phones.csv").rows().size(), 38u);
  EXPECT_EQ(phone_table("es_phones.csv").rows().size(), 40u);
  EXPECT_EQ(phone_table("pl_phones.csv").rows().size(), 43u);
}

// A voice cut with the table from a corpus of one utterance (its two
// pauses give the silence-silence unit every voice has).
voicekit::VoiceSetup cut_tiny_corpus(const DemoVoice& v, const kvx::test::TempDir& dir) {
  const std::string folder = dir.file(std::string("corpus/") + v.name);
  test::write_corpus(folder, {{"u1",
                               {test::unvoiced("pau", 1600, 50), test::voiced("aa", 1280), test::unvoiced("s", 1600),
                                test::unvoiced("pau", 1600, 50), test::unvoiced("pau", 1600, 50)}}});
  const LabelTable phones = table(v.table);
  Corpus corpus;
  std::string error;
  EXPECT_TRUE(read_corpus(folder, phones, &corpus, &error)) << error;
  ConvertOptions options;
  options.name = v.name;
  options.language = demo_language(v.name);
  CorpusCut cut;
  EXPECT_TRUE(cut_corpus(corpus, phones, nullptr, options, ChoiceRule::Median, &cut, &error)) << error;
  EXPECT_EQ(cut.pairs_present, 4);
  return cut.setup;
}

TEST(DemoConfig, ChecksOutAroundItsVoices) {
  kvx::test::TempDir dir;
  for (const DemoVoice& v : kVoices) {
    const std::string folder = dir.file(std::string("voices/") + v.name);
    if (v.phones != nullptr) {
      voicekit::Dictionary dictionary;
      test::write_phone_table_voice(v.phones, v.name, demo_language(v.name), folder, &dictionary);
      if (HasFatalFailure()) return;
      continue;
    }
    if (v.table == nullptr) {
      const voicekit::WrittenVoice w = voicekit::synth_into(folder);
      ASSERT_TRUE(w.ok()) << w.report.text();
      continue;
    }
    if (v.corpus) {
      const voicekit::WrittenVoice w = voicekit::write_voice(cut_tiny_corpus(v, dir), folder);
      ASSERT_TRUE(w.ok()) << w.report.text();
      continue;
    }
    std::vector<test::TestDiphone> diphones;
    for (const char* name : v.diphones) diphones.push_back(test::simple_diphone(name, {0, 80, 160}, {0.5f}, 200, 1));
    GroupFile group;
    std::string error;
    ASSERT_TRUE(group.open(test::group_bytes(diphones), &error)) << error;
    ConvertOptions options;
    options.name = v.name;
    options.language = demo_language(v.name);
    Conversion c;
    ASSERT_TRUE(convert(group, table(v.table), options, &c, &error)) << error;
    EXPECT_TRUE(c.left_out.empty());
    const voicekit::WrittenVoice w = voicekit::write_voice(c.setup, folder);
    ASSERT_TRUE(w.ok()) << w.report.text();
  }
  // itafr16, the Italian diphones in the French prosody's codes that the
  // French text voice speaks on.
  {
    std::vector<test::TestDiphone> diphones;
    for (const char* name : {"#-#", "#-b", "b-a"})
      diphones.push_back(test::simple_diphone(name, {0, 80, 160}, {0.5f}, 200, 1));
    GroupFile group;
    std::string error;
    ASSERT_TRUE(group.open(test::group_bytes(diphones), &error)) << error;
    ConvertOptions options;
    options.name = "itafr16";
    options.language = "fr";
    Conversion c;
    ASSERT_TRUE(convert(group, table("ita_fr_phones.csv"), options, &c, &error)) << error;
    const voicekit::WrittenVoice w = voicekit::write_voice(c.setup, dir.file("voices/itafr16"));
    ASSERT_TRUE(w.ok()) << w.report.text();
  }
  // The demo's engine files, and its mode files beside them so that the
  // check reads those too.
  for (const char* file : {"canaux.dsc", "rsrc.dsc"}) fs::copy_file(kSource + "/demo/" + file, dir.file(file));
  for (const char* text_voice : kTextVoices) {
    const std::string rules = std::string(text_voice) + ".rgl";
    fs::copy_file(kSource + "/demo/" + rules, dir.file(rules));
  }
  // The voice table without us16: a unit-selection voice, which this
  // checker of diphone voices does not read (the hnm server test speaks it
  // on the demo's configuration).
  std::ofstream table(dir.file("voix.dsc"));
  for (const std::string& line : lines_of(kSource + "/demo/voix.dsc")) {
    if (line.rfind("us16 ", 0) != 0) table << line << "\n";
  }
  table.close();
  for (const char* text_voice : kTextVoices)
    fs::copy_file(kSource + "/demo/Data/" + text_voice + ".inf", dir.file(std::string(text_voice) + ".inf"));
  for (const DemoVoice& v : kVoices)
    fs::copy_file(kSource + "/demo/Data/" + v.name + ".inf", dir.file(std::string(v.name) + ".inf"));
  const voicekit::Report report = voicekit::check_folder(dir.path().string());
  EXPECT_TRUE(report.ok()) << report.text();
}

// Every demo voice is a 16 kHz voice: each engine run's audio output says
// so (without -n the output takes 8000 Hz and plays the voice at the wrong
// speed).
TEST(DemoConfig, EveryRunOutputsAtTheVoicesRate) {
  const std::vector<std::string> lines = lines_of(kSource + "/demo/canaux.dsc");
  int runs = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("PROCES ", 0) != 0) continue;
    ++runs;
    bool output_rate = false;
    for (size_t j = i + 1; j < lines.size() && lines[j].rfind("PROCES ", 0) != 0; ++j) {
      if (lines[j].rfind("prm ", 0) == 0 && lines[j].find("-n 16000") != std::string::npos) output_rate = true;
    }
    EXPECT_TRUE(output_rate) << lines[i];
  }
  EXPECT_GT(runs, 0);
}

TEST(DemoConfig, TextsAreWhatProsoWritesFromTheirPhones) {
  for (const DemoVoice& v : kVoices) {
    const std::string base = kSource + "/demo/text/" + v.name;
    kvx::proso::ProsoOptions options;
    options.language = language_of(v.name);
    ASSERT_GE(options.language, 0) << v.name;
    // The generated voices speak at a flat 100 Hz.
    if (v.phones != nullptr) options.f0_start = options.f0_end = 100;
    std::vector<std::string> want;
    for (const std::string& line : lines_of(base + ".phones")) {
      std::string text;
      std::string error;
      ASSERT_TRUE(kvx::proso::proso_line(line.substr(0, line.find("//")), options, &text, &error)) << error;
      if (!text.empty()) want.push_back(text);
    }
    EXPECT_EQ(lines_of(base + ".txt"), want) << v.name << ": run proso on " << base << ".phones";
  }
}

TEST(DemoConfig, TextsNameOnlyPhonesOfTheirVoice) {
  for (const DemoVoice& v : kVoices) {
    const std::set<std::string> labels = dictionary_labels(v);
    const std::vector<std::string> codes =
        test::proso_codes(test::file_text(kSource + "/demo/text/" + v.name + ".txt"), language_of(v.name));
    EXPECT_FALSE(codes.empty()) << v.name;
    for (const std::string& code : codes)
      EXPECT_TRUE(labels.count(code)) << v.name << ": \\proso gives '" << code << "', which is no phone of the voice";
  }
}

}  // namespace
}  // namespace kvx::festvox
