// The etkz module on an engine instance: its row opens the English
// scanner, the voice's country chooses the readings, -d folds accents
// before the scanner, records go out in input order with the held items in
// their places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycitems.h"
#include "tests/thamwick3/preproc/etkz_run.h"

namespace {

using namespace etkz_test;

bool has_item(const Result& r, const std::string& part) {
  for (const std::string& item : r.items) {
    if (item.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(EtkzModule, ReadsEnglishText) {
  const Result r = read("I have 3 cats.");
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(spoken(r), "I have three cats");
  EXPECT_TRUE(has_item(r, "punct=.:eos=yes:")) << r.items.size();
}

TEST(EtkzModule, TheVoiceCountryChoosesTheReading) {
  struct Case {
    std::string text;
    std::string british;
    std::string american;
  };
  const Case cases[] = {
      {"14:30", "half past two P-M", "fourteen thirty"},
      {"25/12/1998", "twenty-fifth of December nineteen ninety-eight", "December twenty-fifth nineteen ninety-eight"},
      {"04/05/1998", "fourth of May nineteen ninety-eight", "April fifth nineteen ninety-eight"},
      {"3:45 pm", "quarter to four P-M", "three forty-five P-M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(spoken(read(c.text, kBritish)), c.british);
    EXPECT_EQ(spoken(read(c.text, kAmerican)), c.american);
  }
}

// With -d the accents are folded before the scanner sees the word: the
// capital stays a capital; without it the word reader folds them and the
// word is written in small letters.
TEST(EtkzModule, FoldsAccentsWithD) {
  EXPECT_EQ(spoken(read("\u00c5ngstr\u00f6m", kBritish, "-d")), "Angstrom");
  EXPECT_EQ(spoken(read("\u00c5ngstr\u00f6m", kBritish, "-d -a i")), "Angstrom");
  EXPECT_EQ(spoken(read("\u00c5ngstr\u00f6m", kBritish)), "angstrom");
  // The DOS coding: code page 850 bytes.
  Script dos = {{SYC_PTM_WORD, 0, std::string("\x8Fngstr\x94m")}, {SYC_FLUSH, 0, ""}};
  EXPECT_EQ(spoken(run(dos, kBritish, "-d -a d")), "Angstrom");
}

TEST(EtkzModule, HeldItemsKeepTheirPlaces) {
  Script script = words("one (two)");
  script.insert(script.begin() + 1, {SYC_SIL, 300, ""});
  script.push_back({SYC_FLUSH, 0, ""});
  const Result r = run(script);
  ASSERT_TRUE(r.started) << r.log;
  std::vector<std::string> kinds;
  for (const std::string& item : r.items) kinds.push_back(item.substr(0, item.find(' ')));
  ASSERT_GE(r.items.size(), 4u) << r.log;
  EXPECT_NE(r.items[0].find("word=one"), std::string::npos) << r.items[0];
  EXPECT_EQ(r.items[1].rfind("SYC_SIL", 0), 0u) << r.items[1];
  // The bracket at P level 0 is followed by a short pause.
  EXPECT_TRUE(has_item(r, "SYC_SIL 5")) << r.items.size();
}

}  // namespace
