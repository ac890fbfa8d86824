// Storing input items: words, reading switches, user exceptions, and the
// items held back among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

// The reading mode as the test scanner's "etat" reads it.
std::string state_of(const Result& result) {
  std::string state;
  for (const std::string& r : written(result)) {
    const std::string head = "SYC_LNGST {word=";
    const size_t end = r.find(":comment=_STATE_:");
    // Cuts out what stands between "{word=" and the comment field; the readings of several "etat"
    // words are joined by a blank.
    if (r.rfind(head, 0) == 0 && end != std::string::npos) state += (state.empty() ? "" : " ") + r.substr(head.size(), end - head.size());
  }
  return state;
}

TEST(PpxRead, AnOverlongWordIsCutWithOneWarning) {
  const Result result = run(then_flush({word(std::string(300, 'a'))}));
  EXPECT_EQ(occurrences(result.log, "L'item lu depasse la longueur maximale fixee pour un mot, len = 300\n"), 1)
      << result.log;
  // Matched up to the line number, so that moving code in the reader does not break the test.
  EXPECT_NE(result.log.find("<global/lib_ucs/syc_ppx/ppx_read, line "), std::string::npos);
  // The test instance keeps 31 of the 300 letters. The single warning gives the length before the
  // cut.
  EXPECT_EQ(records(result), (std::vector<std::string>{"{word=" + std::string(31, 'a') + ":comment=_WORD_:}"}));
}

struct SwitchCase {
  int subcode;
  int argument;
  const char* state;  // the mode after the switch, or the record it became
};

TEST(PpxRead, ReadingSwitchItemsBecomeSwitchWords) {
  // The mode when no switch has taken effect; the last two cases expect it because their arguments
  // change nothing.
  const char* const kDefault = "flags000000 style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0";
  // With 0x23 the level goes from D2 to D3 and the order becomes dmy. Further down, 0x43 and 0x53
  // share the low digit 3 and both give N3, but just the first also sets a format.
  const SwitchCase cases[] = {
      {9, 0x23, "flags000000 style0 R1 P0 S2 D3 H2 N2 T2 M2 W2 A2 U2 orderdmy format emotion0"},
      {3, 0, "flags000100 style3 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {0, 0, "flags100000 style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {6, 0x04, "flags000000 style0 R2 P0 S2 D2 H2 N2 T2 M2 W2 A2 U2 order format emotion0"},
      {11, 0x43, "flags000000 style0 R1 P0 S2 D2 H2 N3 T2 M2 W2 A2 U2 order formatdec emotion0"},
      {11, 0x53, "flags000000 style0 R1 P0 S2 D2 H2 N3 T2 M2 W2 A2 U2 order format emotion0"},
      {16, 0x00, "flags000000 style0 R1 P0 S2 D2 H2 N2 T2 M2 W2 A2 U0 order format emotion0"},
      {17, 0x03, kDefault},
      {9, 0x25, kDefault},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "subcode " << c.subcode << " argument " << c.argument);
    // The switch has to come before "etat", which reports the mode at its own place in the text.
    const Result result = run(then_flush({reading_switch(c.subcode, c.argument), word("etat")}));
    EXPECT_EQ(state_of(result), c.state);
  }
  // A level word that no switch rule takes reaches the scanner as it is.
  const Result result = run(then_flush({reading_switch(11, 0x12)}));
  // The literal stands for two backslashes followed by N*{crd}.
  EXPECT_EQ(written(result), (std::vector<std::string>{word_rec("\\\\N*{crd}", "_SWITCH_")}));
}

TEST(PpxRead, AnEmotionParameterIsAWordAndTheItemKeepsItsPlace) {
  // The low half of the value, 7, is the emotion that "etat" reports afterwards as emotion7; the
  // item itself must still come out between the two words.
  const Result result = run(then_flush({word("avant"), Item{SYC_PARAM, (22 << 16) | 7, ""}, word("etat")}));
  const std::vector<std::string> items = written(result);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], word_rec("avant"));
  EXPECT_EQ(items[1].rfind("SYC_PARAM", 0), 0u) << items[1];
  EXPECT_NE(state_of(result).find("emotion7"), std::string::npos) << state_of(result);
}

TEST(PpxRead, UserExceptions) {
  struct Case {
    const char* name;
    std::vector<Item> script;
    std::vector<std::string> items;
  };
  // The arguments of except() are category, transcription, replacement text and word. A
  // transcription gives one record with xsc, and a tag if there is a category; without it the
  // replacement text is read like ordinary input; with neither, the word disappears. "ponct"
  // checks that a word the scanner would expand still yields a single record.
  const Case cases[] = {
      {"a phonetic exception replaces the scanner's reading of its word",
       {word("le"), except("", "S a", "", "chat"), word("dort")},
       {word_rec("le"), rec("word=chat:xsc=S a:comment=_EXCEPT_:"), word_rec("dort")}},
      {"its category is the tag", {except("N", "S a", "", "chat")}, {rec("word=chat:tag=N:xsc=S a:comment=_EXCEPT_:")}},
      {"the scanner's reading of a word that expands is suppressed whole",
       {except("", "p o", "", "ponct"), word("fin")},
       {rec("word=ponct:xsc=p o:comment=_EXCEPT_:"), word_rec("fin")}},
      {"without a transcription the replacement text is read", {except("", "", "bonjour", "x")}, {word_rec("bonjour")}},
      {"an empty exception reads nothing", {except("", "", "", "x"), word("fin")}, {word_rec("fin")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written(run(then_flush(c.script))), c.items);
  }
}

TEST(PpxRead, HeldItems) {
  struct Case {
    const char* name;
    std::vector<Item> script;
    std::vector<std::string> items;
  };
  // Type 20 in the upper half prints as MOT, number 3 in the lower. It waits in its place among
  // the words, while the type 48 marks of the loop tests close the stretch.
  const Item mot_mark{SYC_SGM, (20 << 16) | 3, ""};
  // A pause at the start goes straight out because no text is waiting; between two words it must
  // not overtake the first. Separators and coding items are used up by the reader and leave no
  // trace in the output.
  const Case cases[] = {
      {"an item with no text waiting is written at once", {sil(10), word("a")}, {"SYC_SIL 10 ms", word_rec("a")}},
      {"an item among words keeps its place", {word("a"), sil(10), word("b")},
       {word_rec("a"), "SYC_SIL 10 ms", word_rec("b")}},
      {"a word mark is held behind the words before it", {word("a"), mot_mark, word("b")},
       {word_rec("a"), "SYC_SGM MOT # 3", word_rec("b")}},
      {"separators are dropped", {word("a"), Item{SYC_PTM_SEPR, 0, " "}, word("b")}, {word_rec("a"), word_rec("b")}},
      {"a coding item is taken, not passed", {Item{SYC_ALPHA, 0, ""}, word("a")}, {word_rec("a")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flush sends the last words on; written() removes it again before the comparison.
    EXPECT_EQ(written(run(then_flush(c.script))), c.items);
  }
}

}  // namespace
