// Embedded commands: the command table, what each command makes, and the
// commands that make no item.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "front/predoc/predoc_cmd.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::ModuleChain;
using kvx::test::Text;
using Items = std::vector<std::string>;

// What predoc writes for one client text and its flush, without its opening
// items, the flush and the end.
Items Commands(const std::string& text, const std::string& voice = "fr1") {
  ModuleChain chain("predoc", voice);
  // A chain that fails to open comes back as one item holding its log. That item does not start
  // with SYC_TXT, so Controls keeps it, and even a case that expects no items fails with the
  // reason shown.
  if (!chain.Init()) return {"init failed: " + chain.Log()};
  Items items = chain.Run({Text(text), kvx::test::Flush()});
  Items body;
  // The first two items are the accent switch and the coding that predoc writes when it opens, so
  // the loop starts at 2. The same kinds written later, as after \vox, are still seen. Flush and
  // end items are dropped wherever they stand.
  for (size_t i = 2; i < items.size(); ++i) {
    if (items[i].rfind("SYC_FLUSH", 0) == 0 || items[i].rfind("SYC_FIN", 0) == 0) continue;
    body.push_back(items[i]);
  }
  return body;
}

// The items other than text.
Items Controls(const std::string& text, const std::string& voice = "fr1") {
  Items out;
  for (const std::string& item : Commands(text, voice)) {
    if (item.rfind("SYC_TXT", 0) != 0) out.push_back(item);
  }
  return out;
}

// The texts are joined because predoc splits them at sentence ends and around commands; a check on
// the joined string does not depend on where those cuts fall.
std::string Joined(const Items& items) {
  std::string all;
  for (const std::string& t : kvx::test::Texts(items)) all += t;
  return all;
}

// Rows are pinned by index: S++ stands at both 14 and 19, so the keyword alone does not tell which
// row is meant. Row 92 has the empty keyword under which \{...} is found, and the last row,
// ZZZZZZ, is not found by the lookup even when the text spells it out, as a case below shows.
TEST(PredocCommandTable, HasItsRowsInOrder) {
  const PredocCmdDesc* table = predoc_command_table();
  EXPECT_STREQ(table[0].keyword, "u");
  EXPECT_STREQ(table[14].keyword, "S++");
  EXPECT_STREQ(table[19].keyword, "S++");
  EXPECT_STREQ(table[73].keyword, "alpha");
  EXPECT_STREQ(table[92].keyword, "");
  EXPECT_EQ(table[92].kind, SYC_NOP);
  EXPECT_STREQ(table[PREDOC_CMD_ROWS - 1].keyword, "ZZZZZZ");
}

TEST(PredocCommandTable, FindsExactSwitchesAndLongestPrefixes) {
  struct Case {
    const char* text;
    const char* keyword;  // null: no row
  };
  // Each text is what follows the backslash. N+{dec} wins over its prefix N+, and dureeabs over
  // duree. A switch needs something behind it: D++ at the very end finds no row, while U++ before
  // a line end does. A named command needs no separator, so pitchfork finds pitch.
  const Case cases[] = {
      {"N+{dec} x", "N+{dec}"}, {"N+ x", "N+"},          {"D++", nullptr},         {"dureeabs{5}", "dureeabs"},
      {"duree{5}", "duree"},    {"pitchfork", "pitch"},  {"{note}", ""},           {"ZZZZZZ{x}", nullptr},
      {"zzz", nullptr},         {"U++\r\nx", "U++"},     {"vitesseabs{3}", "vitesseabs"},
  };
  for (const Case& c : cases) {
    int matched = -1;
    const PredocCmdDesc* row = predoc_find_row(c.text, static_cast<int>(std::strlen(c.text)), &matched);
    if (c.keyword == nullptr) {
      EXPECT_EQ(row, nullptr) << c.text;
    } else {
      // The assertion ends the test here when no row was found, since the next line reads through
      // the pointer.
      ASSERT_NE(row, nullptr) << c.text;
      EXPECT_STREQ(row->keyword, c.keyword) << c.text;
    }
  }
}

// The low four bits hold the level given by the signs: 0 for --, 1 for -, 2 for *, 3 for + and 4
// for ++. A format in braces adds a multiple of 16: N+{dec} is 3 + 16 * 4 = 67, and D+{yr} is 3 +
// 16 * 8 = 131.
TEST(PredocCommandTable, SwitchLevels) {
  EXPECT_EQ(predoc_switch_level("N+{dec}"), 67);
  EXPECT_EQ(predoc_switch_level("D+{yr}"), 3 + 16 * 8);
  EXPECT_EQ(predoc_switch_level("D--"), 0);
  EXPECT_EQ(predoc_switch_level("R-"), 1);
  EXPECT_EQ(predoc_switch_level("M*"), 2);
  EXPECT_EQ(predoc_switch_level("U++"), 4);
}

// One command and the items it makes, in order (text left out).
struct CommandCase {
  const char* text;
  // An empty list is a real expectation: the command must leave no control item at all.
  Items items;
};

class PredocCommandItems : public ::testing::TestWithParam<CommandCase> {};

TEST_P(PredocCommandItems, MakeTheirItems) {
  const CommandCase& c = GetParam();
  EXPECT_EQ(Controls(c.text), c.items) << c.text;
}

// Speeds become durations as 10000 / speed: \speed{100} means 200 percent, so half the duration, a
// change of -50; \speed{-50} means 50 percent, so double, a change of 100; \absspeed{200} sets 50.
// \tempo{20} only changes its sign. Inline raw bytes are read low byte first: 0a 00 0b 00 is 11 *
// 65536 + 10 = 720906. \notif{1094861636} is 0x41424344, shown from its low byte up as DCBA. The 0
// given to \rspl and \emph is replaced by a running number.
INSTANTIATE_TEST_SUITE_P(
    Commands, PredocCommandItems,
    ::testing::Values(
        CommandCase{"a \\pause{2s} b", {"SYC_SIL          2000 ms"}},
        CommandCase{"a \\pause{1mn} b", {"SYC_SIL          60000 ms"}},
        CommandCase{"a \\pause{250ms} b \\pause{250} c", {"SYC_SIL          250 ms", "SYC_SIL          250 ms"}},
        CommandCase{"\\speed{100} x", {"SYC_PARAM        MOD_DUREE # -50"}},
        CommandCase{"\\speed{-50} x", {"SYC_PARAM        MOD_DUREE # 100"}},
        CommandCase{"\\vitesse x", {"SYC_PARAM        MOD_DUREE # 0"}},
        CommandCase{"\\absspeed{200} x", {"SYC_PARAM        SET_DUREE # 50"}},
        CommandCase{"\\absspeed x", {"SYC_PARAM        SET_DUREE # 0"}},
        CommandCase{"\\tempo{20} x", {"SYC_PARAM        MOD_DUREE # -20"}},
        CommandCase{"\\pitch{120} x \\pitch x", {"SYC_PARAM        MOD_PITCH # 120", "SYC_PARAM        MOD_PITCH # 0"}},
        CommandCase{"\\gain{5} x", {"SYC_PARAM        MOD_VOLUM # 5"}},
        CommandCase{"\\prompt{7} x", {"SYC_PROMPT       7"}},
        CommandCase{"\\N+{dec} 12", {"SYC_SWITCH_TXT   Switch SAPI des nombres   = 67"}},
        CommandCase{"\\D++ 1/2", {"SYC_SWITCH_TXT   Switch SAPI des dates (c) = 4"}},
        CommandCase{"x \\D++", {}},
        CommandCase{"\\rspl<{0} a \\rspl>{0} \\rspl<{0} b \\rspl>{0}",
                    {"SYC_SGM          SPD # 1", "SYC_SGM          SPF # 1", "SYC_SGM          SPD # 2",
                     "SYC_SGM          SPF # 2"}},
        CommandCase{"\\emph<{0} a \\emph>{0} \\repr{0} \\repr{9}",
                    {"SYC_SGM          EMD # 1", "SYC_SGM          EMF # 1", "SYC_SGM          50 # 1",
                     "SYC_SGM          50 # 9"}},
        CommandCase{"\\raw{8, 0, 0a 00 0b 00} x", {"SYC_SUPSIL       720906"}},
        CommandCase{"a \\IGNORE{comment text} b \\{comment text} c", {}},
        CommandCase{"\\vox{unknown} x", {}},
        CommandCase{"\\alpha{latin} x", {}},
        CommandCase{"\\diacr{acc} x \\diacr{non} y", {}},
        CommandCase{"\\notif{1094861636} x", {"SYC_NOTIF        (0 / DCBA)"}},
        CommandCase{"\\audio{sounds/ding.wav} x",
                    {"SYC_PHO          #  [  0,0]  50 [  0,0]", "SYC_SIL          50 ms",
                     "SYC_SIG_FILE     {sounds/ding.wav}"}},
        CommandCase{"\\presel{5} \\select{ 7} x", {"SYC_PRE_SELECT   {minNbRep = 5}", "SYC_SELECT       {maxNbRep = 7}"}},
        CommandCase{"\\ctrlhnm{3 400 5} \\ctrlhnm{} x", {"SYC_CTRL_HNM     { 3 400 5 }", "SYC_CTRL_HNM     0"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "case" + std::to_string(info.index); });

// Commands whose argument is unsafe or out of range make no item, and the
// text around them goes on.
class PredocRefusedCommands : public ::testing::TestWithParam<const char*> {};

// Two things must hold: no control item comes out, and the text on both sides survives. Controls
// alone would not notice lost text, because it filters the texts away.
TEST_P(PredocRefusedCommands, MakeNoItem) {
  const std::string text = std::string("before ") + GetParam() + " after.";
  const Items items = Commands(text);
  EXPECT_EQ(Controls(text), Items{}) << GetParam();
  const std::string joined = Joined(items);
  EXPECT_EQ(joined.rfind("before ", 0), 0u) << joined;
  EXPECT_NE(joined.find(" after."), std::string::npos) << joined;
}

// Speed zero, from \speed{-100} or \absspeed{0}, has no finite duration. 3000000 minutes are
// 180000000000 ms, beyond 32 bits; 40000 is above the signed 16-bit maximum of 32767; 0x10000 cut
// to 16 bits would turn into kind 0. Audio names that are empty, absolute, or hold a parent
// directory or a control character are refused. The generated test names carry only an index,
// since GoogleTest accepts just letters, digits and underscores there, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Guards, PredocRefusedCommands,
    ::testing::Values("\\absspeed{0}", "\\vitesseabs{0}", "\\speed{-100}", "\\vitesse{-100}", "\\pause{99999999999}",
                      "\\pause{3000000mn}", "\\pitch{99999999999}", "\\raw{105, -1, 01}", "\\raw{105, 0, 0a 00 0b 00}",
                      "\\raw{18, 0, 07}", "\\raw{10, 1, 00}", "\\raw{10, 0, 63}", "\\raw{43, 1, 00}", "\\raw{124, 0, 01}",
                      "\\raw{100, 0, 01 00 18 00}", "\\raw{78, 0, 00}", "\\raw{4, 0, 00}", "\\raw{3, 0, 00}", "\\raw{11, 4, 61 62 63 00}",
                      "\\raw{40, 8, 01 00 61 20 64 00 00 00}", "\\raw{55, 4, 61 62 63 00}", "\\raw{79, 2, 61 00}",
                      "\\raw{961, 0, 01}", "\\raw{962, 0, 01}", "\\raw{963, 2, 01 02}", "\\raw{969, 2, 01 00}",
                      "\\raw{896, 4, 01 00 00 00}", "\\raw{898, 8, 00 00 03 00 40 1f 00 00}",
                      "\\raw{928, 8, 01 02 03 04 80 00 00 00}", "\\raw{50, 2, 01 02}", "\\raw{125, 0, 00}",
                      "\\raw{126, 0, 00}", "\\raw{127, 0, 02}", "\\raw{0x10000, 0, 01}", "\\raw{7}",
                      "\\raw{2, 0, 05}", "\\raw{12, 0, 01}", "\\raw{21, 0, 00}", "\\raw{21, 0, 02}", "\\raw{41, 0, 01}",
                      "\\raw{49, 0, 01}", "\\raw{51, 0, 01}", "\\raw{56, 0, 01}",
                      "\\audio{../secret.wav}", "\\audio{/etc/passwd}", "\\audio{a/../../b.wav}", "\\audio{a\x02.wav}",
                      "\\audio{}", "\\cost{(1,2,3)(1,2,3)}", "\\notif{}", "\\notif{99999999999}",
                      "\\presel{40000}"),
    [](const ::testing::TestParamInfo<const char*>& info) { return "case" + std::to_string(info.index); });

// No kind a command makes can be given raw, inline or with a payload: its
// value and payload are checked only by the command that makes it.
TEST(PredocRawCommand, RefusesEveryKindACommandMakes) {
  // The kinds come from the command table itself, so a command added there is covered without a
  // change here. A set is used because several rows share one kind.
  const PredocCmdDesc* table = predoc_command_table();
  std::set<int> kinds;
  for (int row = 0; row < PREDOC_CMD_ROWS; ++row) kinds.insert(table[row].kind);
  // Kind 0 is taken out, so nothing is claimed here about \raw{0, ...}.
  kinds.erase(0);
  for (const int kind : kinds) {
    // A second field of 0 gives the value inline, any other announces a payload. The first form
    // has the same shape as \raw{8, 0, 0a 00 0b 00}, which the command cases accept, so there it
    // is the kind that is refused.
    for (const char* bytes : {", 0, 01 00 00 00} x", ", 1, 00} x", ", 4, 61 62 63 00} x"}) {
      const std::string text = "\\raw{" + std::to_string(kind) + bytes;
      EXPECT_EQ(Controls(text), Items{}) << text;
    }
  }
}

TEST(PredocRawCommand, UsesOnlyTheDecodedBytes) {
  // Nine bytes are announced but only 41 42 are given; the text must be exactly AB, with nothing
  // taken from behind the decoded bytes.
  const Items items = Controls("\\raw{1, 9, 41 42} x");
  ASSERT_EQ(items.size(), 0u);  // a text item: among the texts
  const Items texts = kvx::test::Texts(Commands("\\raw{1, 9, 41 42} x"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "AB");
}

TEST(PredocCostCommand, SeventeenTriplesWithTheirBounds) {
  std::string groups;
  // Sixteen plain triples and one out of range make up the seventeen. The three values of 300 come
  // out as 1, 0 and 255, while the triples before them stay as given.
  for (int i = 0; i < 16; ++i) groups += "(1,2,3)";
  groups += "(300,300,300)";
  std::string expected = "SYC_COST_FCT     {";
  for (int i = 0; i < 16; ++i) expected += "(1,2,3)";
  expected += "(1,0,255)";
  EXPECT_EQ(Controls("\\cost{" + groups + "} x"), Items{expected});
  // c below b: b becomes 0 and c 255.
  std::string swapped;
  // The first value, 0, is kept, so (0,9,4) comes out as (0,0,255).
  for (int i = 0; i < 17; ++i) swapped += "(0,9,4)";
  const Items items = Controls("\\cost{" + swapped + "} x");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NE(items[0].find("(0,0,255)"), std::string::npos) << items[0];
}

TEST(PredocVoiceCommand, SwitchesTheVoiceAndItsCoding) {
  // The channel is opened with both voices, because \vox switches only to a voice the channel
  // serves. The accent state and the coding are written again behind the voice item, since the
  // coding goes with the voice: Windows-1251 for ru1.
  EXPECT_EQ(Controls("\\vox{ru1} x", "fr1 ru1"), (Items{"SYC_VOX          ru1", "SYC_DIACR        Texte accentues",
                                                     "SYC_ALPHA        Russian Code Page 1251"}));
}

// A name that switches nothing leaves the voice as it is and says why; the
// text goes on in the channel's voice.
TEST(PredocVoiceCommand, KeepsTheVoiceForANameItCannotSwitchTo) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {Case{"\\vox{} x", "\\vox{} : sans nom de voix"},
                        Case{"\\vox{ nobody} x", "\\vox{nobody} : voix inconnue"},
                        Case{"\\vox{ru1} x", "\\vox{ru1} : voix non servie par ce canal"}}) {
    // This channel serves fr1 and en1, so ru1, a voice that exists, gets another reason than a
    // name that is unknown. The blank before nobody is gone from the logged name.
    ModuleChain chain("predoc", "fr1 en1");
    ASSERT_TRUE(chain.Init()) << chain.Log();
    const Items items = chain.Run({Text(c.text), kvx::test::Flush()});
    // The blank after SYC_VOX holds the match to that kind and keeps it off longer names with the
    // same beginning, such as SYC_VOX_NAME.
    for (const std::string& item : items) EXPECT_NE(item.rfind("SYC_VOX ", 0), 0u) << c.text << ": " << item;
    EXPECT_EQ(Joined(items), " x") << c.text;
    EXPECT_NE(chain.Log().find(c.reason), std::string::npos) << chain.Log();
  }
}

// A label takes a pair of numbers, then groups of one number and a pair: 120 0, then 80 with 110
// 0. It may also stand without numbers, like b, and sil takes a length in ms. The marked strings
// are split after \x01 because the hex escape would otherwise swallow the letters A to F as
// digits. The second mark stands behind the label a, yet its notification comes out before that
// phoneme.
TEST(PredocProsoCommand, WritesPhonemesAndPauses) {
  EXPECT_EQ(Controls("x \\proso{a 120 0 80 110 0 sil 200 b} y", "xx1"),
            (Items{"SYC_PHO          a  [120,0]  80 [110,0]", "SYC_SIL          200 ms", "SYC_PHO          b "}));
  // A mark on the first token and on the token after a label is kept.
  EXPECT_EQ(Controls(std::string("\\proso{\x01" "ABCDa \x01" "EFGH90 5 sil 10}"), "xx1"),
            (Items{"SYC_NOTIF        (0 / ABCD)", "SYC_NOTIF        (0 / EFGH)", "SYC_PHO          a ",
                   "SYC_SIL          10 ms"}));
}

TEST(PredocProsoCommand, ReportsASyntaxErrorAndDropsTheRest) {
  // The blocks fail in different ways: a number out of range such as 2000, a pair cut short in "a
  // 100", a length that is no number in "sil x", and twelve pairs on one phoneme. Where b is
  // present it stands behind the error, so its absence from the items shows that the rest was
  // dropped.
  for (const char* block : {"a 2000 0 b", "a 100 0 300 100 0 b", "a 100 0 10 300 0 b", "a 100", "sil x b",
                            "a 1 0 1 1 0 2 1 0 3 1 0 4 1 0 5 1 0 6 1 0 7 1 0 8 1 0 9 1 0 10 1 0 11 1 0 b"}) {
    ModuleChain chain("predoc", "xx1");
    ASSERT_TRUE(chain.Init()) << chain.Log();
    const Items items = chain.Run({Text(std::string("\\proso{") + block + "} z"), kvx::test::Flush()});
    EXPECT_TRUE(kvx::test::Named(items, "SYC_PHO          b").empty()) << block;
    // The log quotes at most 64 characters of the block. Only the last block, 75 characters long,
    // is cut, but the dots follow the short ones too.
    const std::string shown = std::string(block).substr(0, 64);
    EXPECT_NE(chain.Log().find("syntax error on prosodic entry : " + shown + "..."), std::string::npos)
        << block << "\n" << chain.Log();
  }
}

TEST(PredocPhoneCommand, WritesUserExceptions) {
  // The comma separates the phonetic string from the written word, and the blank behind it does
  // not become part of the word.
  const Items items = Controls("\\phone{b\"on\"zh\"ou\"r\", bonjour} x");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].rfind("SYC_EXCEPT", 0), 0u);
  EXPECT_NE(items[0].find("ortho[bonjour]"), std::string::npos) << items[0];
  EXPECT_NE(items[0].find("phone[BON"), std::string::npos) << items[0];
  // Without the written word, the word comes from the phonetic string.
  const Items derived = Controls("\\phone{b\"on\"} x");
  // Taking the quotes out of b"on" gives the word bon.
  ASSERT_EQ(derived.size(), 1u);
  EXPECT_NE(derived[0].find("ortho[bon]"), std::string::npos) << derived[0];
  // German: one "x" per phone, categories with their marks.
  const Items german = Controls("\\phone{a\"b\"  (Nom$), ab} x", "de1");
  // The category (Nom$) reaches the item as its mark, so the gram field holds $.
  ASSERT_EQ(german.size(), 1u);
  EXPECT_NE(german[0].find("gram[$]"), std::string::npos) << german[0];
}

TEST(PredocSampaCommand, WritesOneExceptionPerWord) {
  const Items items = Controls("\\sampa{bOn} x");
  // One word in gives one item out; the phones in it are not compared.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].rfind("SYC_EXCEPT", 0), 0u);
}

}  // namespace
