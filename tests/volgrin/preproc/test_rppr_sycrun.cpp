// End to end: sycrun runs predoc, ini and rppr on a Russian text item (in
// DOS code page 866, as a client may send it, read with predoc -c d) with a
// pause command: every Russian record goes first as its copy (kind 84),
// then as itself (kind 35), the held items in their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
const char* const kChannels =
    "PROCES rppr\nIN\nmdl predoc ini\ni/o plain\nvox ru1\nprm -c d\n"
    "SYN\nmdl rppr\nvox ru1\n"
    "OUT\nmdl null\ni/o plain\nvox ru1\n";

// The output lines without their padding, in UTF-8.
std::vector<std::string> run_sycrun(const std::string& utf8_input, std::string* log) {
  std::string cp866;
  EXPECT_TRUE(ucs_utf8_to_cp866(utf8_input, &cp866));
  int status = -1;
  std::vector<std::string> lines = kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, cp866, log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1251_to_utf8(line);
  return lines;
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST(RpprSycrun, RussianTextBecomesPairsOfHelperRecords) {
  std::string log;
  const std::vector<std::string> lines =
      run_sycrun("\u0414\u043E\u0431\u0440\u044B\u0439 \u0434\u0435\u043D\u044C, \u0410\u043D\u043D\u0430. \\pause{300} \u0423 \u043C\u0435\u043D\u044F 5 \u0440\u0443\u0431. \u0438 XIV \u043A\u043D\u0438\u0433. \u041F\u043E\u043A\u0430!\n", &log);
  ASSERT_FALSE(lines.empty()) << log;

  std::vector<std::string> words;
  std::vector<std::string> copies;
  int sentence_ends = 0;
  size_t pause = lines.size();
  size_t first_after_pause = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t at = line.find("word=");
    if (at == std::string::npos) {
      if (has(line, "SYC_RUS_HLP") && has(line, "eos=yes")) ++sentence_ends;
      if (has(line, "SYC_SIL") && has(line, "300")) pause = i;
      continue;
    }
    const std::string word = line.substr(at + 5, line.find(':', at) - at - 5);
    if (has(line, "SYC_YYY_HLP")) {
      copies.push_back(word);
      continue;
    }
    ASSERT_TRUE(has(line, "SYC_RUS_HLP")) << line;
    ASSERT_GT(i, 0u);
    EXPECT_TRUE(has(lines[i - 1], "SYC_YYY_HLP") && has(lines[i - 1], "word=" + word + ":"))
        << "the copy goes just before: " << lines[i - 1];
    words.push_back(word);
    if (pause < lines.size() && first_after_pause == lines.size()) first_after_pause = i;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"\u0414\u043E\u0431\u0440\u044B\u0439", "\u0434\u0435\u043D\u044C", "\u0410\u043D\u043D\u0430", "\u0423", "\u043C\u0435\u043D\u044F", "5", "\u0440\u0443\u0431", "\u0438", "14-",
                                             "\u043A\u043D\u0438\u0433", "\u041F\u043E\u043A\u0430"}));
  EXPECT_EQ(copies, words);
  EXPECT_EQ(sentence_ends, 3);
  ASSERT_LT(pause, lines.size()) << log;
  ASSERT_LT(first_after_pause, lines.size());
  EXPECT_TRUE(has(lines[first_after_pause], "word=\u0423:")) << lines[first_after_pause];
}

}  // namespace
