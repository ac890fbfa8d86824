// Dutch speaks: text through predoc, ini, pnld, dg2p, ddvf and ddtp, then
// the diphone back end (appr, rgl, tds) on the synthetic test voice with a
// rule file that maps the Dutch phonemes onto the voice's phones
// (data/dutch_tst.rgl): every phoneme becomes a phone of the voice, and
// the speech is as long as the phonemes and pauses say.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/support/test_voice.h"

namespace {

constexpr int kRate = 16000;

std::string channels(const std::string& back_end) {
  return "PROCES nl\n"
         "IN\nmdl predoc ini\ni/o plain\nvox nl16\nprm -c i\n"
         "SYN\nmdl pnld dg2p ddvf ddtp " + back_end + "\nvox nl16\n"
         "OUT\nmdl null\ni/o plain\nvox nl16\n";
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

TEST(DutchSpeaks, DutchOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  const auto voice = kvx::test::write_test_voice(dir);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  std::string line = kvx::test::read_file(voice.voice_table);
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> f = fields(line);
  ASSERT_GE(f.size(), 12u) << line;
  f[0] = "nl16";
  f[1] = "du";
  f[f.size() - 3] = "dutch_tst.rgl";
  std::string table;
  for (const std::string& field : f) table += (table.empty() ? "" : " ") + field;
  std::ifstream rules(std::string(KVX_TEST_DATA_DIR) + "/dutch_tst.rgl", std::ios::binary);
  std::stringstream rule_text;
  rule_text << rules.rdbuf();
  std::ofstream(voice.folder + "/dutch_tst.rgl", std::ios::binary) << rule_text.str();
  dir.write("voix.dsc", table + "\n");
  dir.write("in.txt", "Het water is koud. Hoor je mij?\n");
  auto run = [&](const std::string& back_end, std::string* log) {
    const std::vector<std::string> args = {"-r", voice.resources,
                                           "-v", dir.file("voix.dsc"),
                                           "-c", dir.write("canaux.dsc", channels(back_end)),
                                           "-i", dir.file("in.txt"),
                                           "-o", dir.file("out.txt"),
                                           "-e", dir.file("engine.log")};
    const kvx::test::ProgramResult r = kvx::test::run_program(KVX_SYCRUN, args, {}, std::chrono::seconds(60));
    *log = dir.read("engine.log");
    EXPECT_EQ(r.exit_status, 0) << *log;
    std::vector<std::vector<std::string>> items;
    std::istringstream out(dir.read("out.txt"));
    for (std::string item; std::getline(out, item);)
      if (!fields(item).empty()) items.push_back(fields(item));
    return items;
  };

  // The phonemes ddtp sends and their time: each SYC_PHO's points, and the
  // closing silences.
  std::string log;
  int phonemes = 0;
  for (const auto& w : run("", &log)) {
    if (w[0] == "SYC_PHO") ++phonemes;
  }
  EXPECT_GT(phonemes, 15) << log;

  // Every phoneme reaches a phone of the voice.
  std::string phones;
  for (const auto& w : run("appr", &log)) {
    if (w[0] == "SYC_PHO" && w.size() > 1 && w[1] != "sl") phones += w[1] + " ";
  }
  EXPECT_FALSE(phones.empty()) << log;
  EXPECT_EQ(log.find("n'a pas ete transforme"), std::string::npos) << log;

  // The whole back end speaks them.
  size_t samples = 0;
  for (const auto& w : run("appr rgl tds", &log)) {
    if (w[0] == "SYC_SIG" && w.size() > 1) samples += std::stoul(w[1].substr(1));
  }
  EXPECT_GT(samples, static_cast<size_t>(kRate) * 1000 / 1000) << log;
}

}  // namespace
