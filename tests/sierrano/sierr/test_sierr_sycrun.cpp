// End to end: sycrun runs predoc, ini, spps and sierr on Spanish text items,
// plain lines in and out: timed, pitched phonemes, pauses and marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
// predoc and ini read the text line; spps and sierr write item lines.
const char* const kChannels =
    "PROCES sierr\nIN\nmdl predoc ini\ni/o plain\nvox es1\nprm -c i\n"
    "SYN\nmdl spps sierr\nvox es1\n"
    "OUT\nmdl null\ni/o plain\nvox es1\n";

// The output lines with their blanks compacted, in UTF-8.
std::vector<std::string> run_sycrun(const std::string& utf8_input, std::string* log) {
  std::string input;
  ucs_utf8_to_cp1252(utf8_input, &input);
  int status = -1;
  std::vector<std::string> lines = kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, input, log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

std::string phone_of(const std::string& line) {
  std::istringstream in(line);
  std::string kind, name;
  in >> kind >> name;
  return name;
}

TEST(SierrSycrun, HolaIsTimedPitchedPhonemes) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("Hola.\n", &log);
  std::vector<std::string> speech;
  for (const std::string& line : lines) {
    if (starts(line, "SYC_PHO") || starts(line, "SYC_SIL") || starts(line, "SYC_SGM")) speech.push_back(line);
  }
  ASSERT_GE(speech.size(), 7u) << log;
  EXPECT_EQ(phone_of(speech[0]), "O:");
  EXPECT_TRUE(starts(speech[1], "SYC_PHO L [107,0] 75 ")) << speech[1];
  EXPECT_EQ(phone_of(speech[2]), "A");
  EXPECT_EQ(speech[3], "SYC_PHO # [ 0,0] 50 [ 0,0]");
  EXPECT_EQ(speech[4], "SYC_SIL 75 ms");
  EXPECT_EQ(speech[5], "SYC_SGM GRS # 1");
  EXPECT_EQ(speech[6], "SYC_SIL 1000 ms");
}

TEST(SierrSycrun, AParagraphWithNumbersAQuestionAndAName) {
  std::string log;
  const std::vector<std::string> lines =
      run_sycrun("Tengo 21 libros y 3 revistas. \u00bfVienes con Mar\u00eda ma\u00f1ana?\n", &log);
  std::string phones;
  int closings = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (starts(lines[i], "SYC_PHO")) phones += phone_of(lines[i]) + " ";
    if (lines[i] == "SYC_SIL 1000 ms") ++closings;
  }
  EXPECT_EQ(closings, 2) << log;
  // veintiún (before a masculine noun) and tres are spoken; the glides J
  // and W are sent as "I " and "U ".
  EXPECT_NE(phones.find("BB E I N T I U: N"), std::string::npos) << phones;
  EXPECT_NE(phones.find("T R E: S"), std::string::npos) << phones;
  // The question ends rising; the name is marked and spelled.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SYC_SIL 390 ms"), lines.end());
  // The name's text is the module's own (code page 437: i acute is 0xA1,
  // read here as Windows-1252).
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SYC_ORTHO {mar\u00a1a}"), lines.end()) << log;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SYC_SGM SPD # 1"), lines.end());
  // Every phone has a duration and every voiced one a pitch.
  for (const std::string& line : lines) {
    if (!starts(line, "SYC_PHO")) continue;
    EXPECT_NE(line.find("] "), std::string::npos) << line;
  }
}

}  // namespace
