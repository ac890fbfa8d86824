// Every text voice of the demo reads its language's benchmark text asking
// its voice for no diphone the voice lacks: the text, in the voice's code
// page, through the front of the voice's demo channel (demo/canaux.dsc, up
// to the unit matcher appr) on the demo's configuration (its voice table,
// resources, rule files and data, the voices the set-up made), and no
// diphone answered with the voice's fallback unit. A voice the set-up did
// not make is skipped, saying why.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/process.h"
#include "tests/bench/setup_data.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/server/demo_copy.h"
#include "tests/tools/festvox/demo_chain.h"

namespace {

const std::string kSource = KVX_SOURCE_DIR;

server_test::DemoTree Tree() { return {KVX_SOURCE_DIR, KVX_BINARY_DIR, KVX_BINARY_DIR "/synth"}; }

// UTF-8 into a voice's code page; false on a character it lacks.
using Encoder = bool (*)(const std::string& utf8, std::string* out);

struct BenchmarkVoice {
  const char* text_voice;
  const char* text;     // the language's benchmark text (UTF-8), under the source tree
  Encoder encode;       // into the text voice's code page
  int min_phones;       // fewer: the text was not read through
};

void PrintTo(const BenchmarkVoice& v, std::ostream* os) { *os << v.text_voice; }

const BenchmarkVoice kVoices[] = {
    {"engtxt16", "tests/thamwick3/data/english_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"itatxt16", "tests/arnello/prosodia/data/testo_bench.txt", ucs_utf8_to_cp1252, 1000},
    {"estxt16", "tests/sierrano/data/texto_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"pltxt16", "tests/vistrel/data/tekst_bench.txt", ucs_utf8_to_latin2, 5000},
    {"fratxt16", "tests/seilune/data/texte_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"detxt16", "tests/zadedarar/data/text_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"nltxt16", "tests/lowmarsh/data/tekst_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"bptxt16", "tests/cariotta/data/texto_bench.txt", ucs_utf8_to_cp1252, 5000},
    {"rustxt16", "tests/volgrin/data/tekst_bench.txt", ucs_utf8_to_cp1251, 5000},
};

// The modules of the demo channel of a text voice, from its first to appr.
std::string DemoModules(const std::string& text_voice) {
  std::istringstream channels(kvx::test::read_file(kSource + "/demo/canaux.dsc"));
  bool ours = false;
  bool synthesis = false;
  for (std::string line; std::getline(channels, line);) {
    std::istringstream words(line);
    std::string key;
    std::string value;
    words >> key >> value;
    if (key == "PROCES") ours = value == text_voice;
    if (ours && (key == "SYN" || key == "IN" || key == "OUT")) synthesis = key == "SYN";
    if (!ours || !synthesis || key != "mdl") continue;
    std::string modules = value;
    for (std::string m; words >> m && modules.rfind(" appr") == std::string::npos;) modules += " " + m;
    return modules;
  }
  return "";
}

class DemoBenchmark : public testing::TestWithParam<BenchmarkVoice> {};

TEST_P(DemoBenchmark, AsksNoDiphoneItsVoiceLacks) {
  const BenchmarkVoice& v = GetParam();
  const server_test::DemoTree tree = Tree();
  const std::string voice = server_test::DemoVoiceOf(tree, v.text_voice);
  ASSERT_FALSE(voice.empty()) << v.text_voice << " is not in demo/voix.dsc";
  if (!server_test::DemoVoiceMade(tree, voice)) GTEST_SKIP() << server_test::MissingDemoVoice(voice);
  const std::string modules = DemoModules(v.text_voice);
  ASSERT_EQ(modules.rfind("predoc ", 0), 0u) << modules;
  ASSERT_NE(modules.find(" appr"), std::string::npos) << modules;
  if (modules.find(" etkz") != std::string::npos && !server_test::EnglishLexiconMade(tree))
    GTEST_SKIP() << kvx::test::missing_lexicon();
  std::string text;
  ASSERT_TRUE(v.encode(kvx::test::read_file(kSource + "/" + v.text), &text)) << v.text;

  kvx::test::TempDir dir;
  server_test::LinkEnglishData(tree);
  server_test::CopyDemo(tree, dir);
  // predoc reads the plain text file; the rest of the channel follows it.
  dir.write("bench.dsc", "PROCES bench\nIN\nmdl predoc\ni/o plain\nvox " + std::string(v.text_voice) + "\nSYN\nmdl " +
                             modules.substr(7) + "\nvox " + v.text_voice + "\nOUT\nmdl null\ni/o plain\nvox " +
                             v.text_voice + "\n");
  kvx::test::ProcessSetup setup;
  setup.working_dir = dir.path().string();
  setup.env = {{"KORVEX_DATA_ROOT", tree.data_root.string()}};
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN,
      {"-v", "voix.dsc", "-c", "bench.dsc", "-p", "bench", "-r", "rsrc.dsc", "-i", dir.write("text.in", text), "-o",
       dir.file("text.items"), "-e", dir.file("text.log")},
      setup, std::chrono::seconds(600));
  ASSERT_EQ(r.exit_status, 0) << dir.read("text.log");
  const std::string items = dir.read("text.items");
  EXPECT_GT(kvx::festvox::test::written_phones(kvx::test::text_lines(items)).size(), static_cast<size_t>(v.min_phones))
      << dir.read("text.log");
  EXPECT_EQ(kvx::festvox::test::fallback_diphones(items), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoBenchmark, testing::ValuesIn(kVoices),
                         [](const testing::TestParamInfo<BenchmarkVoice>& info) {
                           return std::string(info.param.text_voice);
                         });

}  // namespace
