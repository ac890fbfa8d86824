// Spanish speaks: text through predoc, ini, spps and sierr, then the
// diphone back end (appr, rgl, tds) on the synthetic test voice with a
// rule file that maps the Spanish phones onto the voice's phones
// (data/espanol_tst.rgl). The voice's phones follow sierr's phones, and
// audio comes out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/process.h"
#include "tests/tools/support/test_voice.h"

namespace {

// The engine runs: up to the matcher (its phones of the voice), and the
// whole back end (audio).
std::string channels(const std::string& back_end) {
  return "PROCES es\n"
         "IN\nmdl predoc ini\ni/o plain\nvox es16\nprm -c i\n"
         "SYN\nmdl spps sierr " + back_end + "\nvox es16\n"
         "OUT\nmdl null\ni/o plain\nvox es16\n";
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

TEST(SierrSpeaks, SpanishOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  const auto voice = kvx::test::write_test_voice(dir);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  // The voice's table line, as the Spanish voice es16 with the Spanish rules.
  std::string line = kvx::test::read_file(voice.voice_table);
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> f = fields(line);
  ASSERT_GE(f.size(), 12u) << line;
  f[0] = "es16";
  f[1] = "es";
  f[f.size() - 3] = "espanol_tst.rgl";
  std::string table;
  for (const std::string& field : f) table += (table.empty() ? "" : " ") + field;
  std::ifstream rules(std::string(KVX_TEST_DATA_DIR) + "/espanol_tst.rgl");
  std::stringstream rule_text;
  rule_text << rules.rdbuf();
  std::ofstream(voice.folder + "/espanol_tst.rgl") << rule_text.str();

  dir.write("voix.dsc", table + "\n");
  dir.write("in.txt", "Hola. Mis amigos.\n");
  // The item lines of a run up to the back end's modules.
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
    for (std::string item; std::getline(out, item);) {
      if (!fields(item).empty()) items.push_back(fields(item));
    }
    return items;
  };

  // The matcher's phones of the voice, without its silences: hola is O: L
  // A, mis amigos M I S A M I: GG O S.
  std::string log;
  std::string phones;
  for (const auto& w : run("appr", &log)) {
    if (w[0] == "SYC_PHO" && w.size() > 1 && w[1] != "sl") phones += w[1] + " ";
  }
  EXPECT_EQ(phones, "u m a m i s a m i m u s ") << log;

  // The whole back end speaks them.
  size_t samples = 0;
  for (const auto& w : run("appr rgl tds", &log)) {
    if (w[0] == "SYC_SIG" && w.size() > 1) samples += std::stoul(w[1].substr(1));
  }
  EXPECT_GT(samples, 16000u * 300 / 1000) << log;
}

}  // namespace
