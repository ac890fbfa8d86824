// End to end: sycrun runs predoc, ini, abrev, except and etkz on an
// English text item (a date switch, a pause command, a notification mark,
// abbreviations of the voice's English table, a user exception), plain
// lines in and out, on a British and an American voice; each run against
// its golden item text. The two differ only where the readings follow the
// country (the date's order, the clock time).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

const char* const kText =
    "Prof. Smith paid $5.50 approx. at 14:30. \\pause{300} Call 555-1234 now. \\notif{5} "
    "\\D+{dmy} On 04/05/1998 the korvex team left, etc.\n";

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

// The output lines without their padding, in UTF-8.
std::vector<std::string> run_sycrun(const std::string& voice, const std::string& language, std::string* log) {
  const kvx::test::TempDir dir;
  const std::string dictionary = dir.write("dic.txt", "//iso8859-1\nkorvex : <core vex>\n");
  const std::string voices = voice + " " + language + " " + dictionary + " F 100 100 100 100 100 100 lu - -\n";
  const std::string channels = "PROCES etkz\nIN\nmdl predoc ini abrev except\ni/o plain\nvox " + voice +
                               "\nprm -c i\nSYN\nmdl etkz\nvox " + voice + "\nOUT\nmdl null\ni/o plain\nvox " + voice +
                               "\n";
  const std::vector<std::string> args = {"-v", dir.write("voix.dsc", voices), "-c", dir.write("canaux.dsc", channels),
                                         "-i", dir.write("in.txt", cp1252(kText)), "-o", dir.file("out.txt"),
                                         "-e", dir.file("engine.log")};
  kvx::test::ProcessSetup setup;
  setup.env = {{"KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth"}};
  const kvx::test::ProgramResult r = kvx::test::run_program(KVX_SYCRUN, args, setup, std::chrono::seconds(60));
  *log = dir.read("engine.log");
  EXPECT_EQ(r.exit_status, 0) << *log;
  std::vector<std::string> lines;
  std::istringstream out(dir.read("out.txt"));
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string compact;
    for (std::string w; words >> w;) compact += (compact.empty() ? "" : " ") + w;
    lines.push_back(ucs_cp1252_to_utf8(compact));
  }
  return lines;
}

std::vector<std::string> golden(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EtkzSycrun, BritishVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("en1", "en", &log);
  EXPECT_EQ(lines, golden("chain_british.txt")) << log;
}

TEST(EtkzSycrun, AmericanVoice) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("us1", "en.USA", &log);
  EXPECT_EQ(lines, golden("chain_american.txt")) << log;
}

}  // namespace
