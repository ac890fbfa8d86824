// End to end: sycrun runs predoc, ini and pppp on a Polish text item (in
// Windows-1250, as a client sends it) with a pause command and a
// notification mark: Polish helper records (kind 36) and the held items in
// input order, without separator records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
// predoc reads the text line in Windows-1250 (-c d) and hands on
// ISO-8859-2; pppp writes item lines.
const char* const kChannels =
    "PROCES pppp\nIN\nmdl predoc ini\ni/o plain\nvox pl1\nprm -c d\n"
    "SYN\nmdl pppp\nvox pl1\n"
    "OUT\nmdl null\ni/o plain\nvox pl1\n";

// UTF-8 to Windows-1250, through ISO-8859-2 and the inverse of predoc's
// table.
std::string cp1250(const std::string& utf8) {
  std::string latin2;
  ucs_utf8_to_latin2(utf8, &latin2);
  std::string text;
  for (char c : latin2) {
    const auto wanted = static_cast<unsigned char>(c);
    int byte = wanted;
    for (int b = 0; b < 256; ++b) {
      if (ucs_table_cp1250_to_latin2[b] == wanted && (b == wanted || ucs_table_cp1250_to_latin2[wanted] != wanted)) {
        byte = b;
        break;
      }
    }
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

// The output lines without their padding, in UTF-8.
std::vector<std::string> run_sycrun(const std::string& utf8_input, std::string* log) {
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, cp1250(utf8_input), log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_latin2_to_utf8(line);
  return lines;
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST(PpppSycrun, PolishTextBecomesHelperRecordsWithHeldItemsInPlace) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun(
      "Dzie\u0144 dobry, pani Kowalska. \\pause{300} Mam 5 z\u0142 i 3 km. \\notif{5} Cze\u015b\u0107!\n", &log);
  ASSERT_FALSE(lines.empty()) << log;

  std::vector<std::string> words;
  int sentence_ends = 0;
  size_t pause = lines.size();
  size_t notification = lines.size();
  size_t first_after_pause = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_FALSE(has(line, "_SEPR_")) << "no separator records: " << line;
    const size_t word = line.find("word=");
    if (word != std::string::npos) {
      EXPECT_TRUE(has(line, "SYC_POL_HLP")) << line;
      words.push_back(line.substr(word + 5, line.find(':', word) - word - 5));
      if (pause < lines.size() && first_after_pause == lines.size()) first_after_pause = i;
    }
    if (has(line, "eos=yes")) ++sentence_ends;
    if (has(line, "SYC_SIL") && has(line, "300")) pause = i;
    if (has(line, "SYC_NOTIF")) notification = i;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"dzie\u0144", "dobry", "pani", "kowalska", "mam", "pi\u0119\u0107",
                                             "z\u0142otych", "i", "trzy", "kilometry", "cze\u015b\u0107"}));
  EXPECT_EQ(sentence_ends, 3);
  // The pause comes after the first sentence and before "mam", the
  // notification after the second.
  ASSERT_LT(pause, lines.size()) << log;
  ASSERT_LT(notification, lines.size()) << log;
  EXPECT_LT(pause, notification);
  ASSERT_LT(first_after_pause, lines.size());
  EXPECT_TRUE(has(lines[first_after_pause], "word=mam")) << lines[first_after_pause];
}

}  // namespace
