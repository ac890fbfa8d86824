// End to end: sycrun runs predoc, ini and spps on a Spanish text item with
// a pause command and a notification mark, plain lines in and out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"

namespace {

const char* const kVoices = "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
// predoc and ini read the text line; spps writes item lines.
const char* const kChannels =
    "PROCES spps\nIN\nmdl predoc ini\ni/o plain\nvox es1\nprm -c i\n"
    "SYN\nmdl spps\nvox es1\n"
    "OUT\nmdl null\ni/o plain\nvox es1\n";

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

// The output lines without their padding, in UTF-8.
std::vector<std::string> run_sycrun(const std::string& utf8_input, std::string* log) {
  int status = -1;
  std::vector<std::string> lines =
      kvx::test::sycrun_lines(KVX_SYCRUN, kVoices, kChannels, cp1252(utf8_input), log, &status);
  EXPECT_EQ(status, 0) << *log;
  for (std::string& line : lines) line = ucs_cp1252_to_utf8(line);
  return lines;
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST(SppsSycrun, ATextItemBecomesRecordsPausesMarksAndSeparators) {
  std::string log;
  const std::vector<std::string> lines = run_sycrun("Hola, se\u00f1or. \\pause{300} Son 3 casas. \\notif{5} Adi\u00f3s.\n", &log);
  ASSERT_FALSE(lines.empty()) << log;

  // The words in order, each sentence end followed by its phrase mark.
  std::vector<std::string> words;
  int sentence_ends = 0;
  int phrase_marks = 0;
  size_t pause = lines.size();
  size_t notification = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t word = line.find("word=");
    if (word != std::string::npos) words.push_back(line.substr(word + 5, line.find(':', word) - word - 5));
    if (has(line, "eos=yes")) {
      ++sentence_ends;
      ASSERT_LT(i + 1, lines.size());
      EXPECT_TRUE(has(lines[i + 1], "SYC_SGM") && has(lines[i + 1], "PHR")) << lines[i + 1];
    }
    if (has(line, "SYC_SGM") && has(line, "PHR")) ++phrase_marks;
    if (has(line, "SYC_SIL") && has(line, "300")) pause = i;
    if (has(line, "SYC_NOTIF")) notification = i;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Hola", "se\u00f1or", "Son", "tres", "casas", "Adi\u00f3s"}));
  EXPECT_EQ(sentence_ends, 3);
  EXPECT_EQ(phrase_marks, 3);

  // The pause and the notification come in their places, each re-sent held
  // item followed by a separator record.
  ASSERT_LT(pause, lines.size()) << log;
  ASSERT_LT(notification, lines.size()) << log;
  EXPECT_LT(pause, notification);
  for (size_t held : {pause, notification}) {
    ASSERT_LT(held + 1, lines.size());
    EXPECT_TRUE(has(lines[held + 1], "_SEPR_")) << lines[held + 1];
  }
}

}  // namespace
