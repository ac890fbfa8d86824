// The text side of predoc: sentences, paragraphs, overlong words and
// sentences, notification marks, codings and diacritics, reset and the
// interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front/predoc/syc_ppd.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::Flush;
using kvx::test::ModuleChain;
using kvx::test::Script;
using kvx::test::Text;
using kvx::test::Value;
using Items = std::vector<std::string>;

// What predoc writes for the script, without its two opening items.
Items Written(const Script& script, const std::string& voice = "fr1", const std::string& options = "",
          const std::vector<std::string>& args = {}) {
  ModuleChain chain("predoc", voice, options, args);
  if (!chain.Init()) return {"init failed: " + chain.Log()};
  Items items = chain.Run(script);
  // The min keeps the start inside the range when fewer than two items came out.
  return Items(items.begin() + std::min<size_t>(2, items.size()), items.end());
}

// The items whose text form starts with one of the kinds.
Items Only(const Items& items, std::initializer_list<const char*> kinds) {
  Items out;
  for (const std::string& item : items) {
    for (const char* kind : kinds) {
      // An item is added once for each kind it matches, so no kind in a call may be a prefix of
      // another, or items would appear twice.
      if (item.rfind(kind, 0) == 0) out.push_back(item);
    }
  }
  return out;
}

std::string Joined(const Items& items) {
  std::string all;
  for (const std::string& t : kvx::test::Texts(items)) all += t;
  return all;
}

TEST(PredocSentences, CompleteSentencesLeaveAtOnceTheRestAtTheFlush) {
  struct Case {
    const char* text;
    Items items;
  };
  // The SYC_SIL of 5 ms sent between the text and the flush marks the moment: texts ahead of it
  // left at once, texts behind it waited for the flush. The point after a digit in "Version 3."
  // ends no sentence, so that whole text waits. Several complete sentences leave together as one
  // item.
  const Case cases[] = {
      {"Hello. World", {"SYC_TXT          {Hello.}", "SYC_SIL          5 ms", "SYC_TXT          { World}"}},
      {"Version 3. Next", {"SYC_SIL          5 ms", "SYC_TXT          {Version 3. Next}"}},
      {"Oui! Non? Peut-etre; fin.", {"SYC_TXT          {Oui! Non? Peut-etre;}", "SYC_SIL          5 ms",
                                      "SYC_TXT          { fin.}"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Only(Written({Text(c.text), Value(SYC_SIL, 5), Flush()}), {"SYC_TXT", "SYC_SIL"}), c.items) << c.text;
  }
}

TEST(PredocSentences, EmptyLinesMakeParagraphsAndChapters) {
  // One empty line makes a paragraph, two make a paragraph and a chapter, and three make no more
  // than two do. The numbers run on through the text, which ends with PRG 3 and CHP 2. The single
  // line end after "Four." makes no segment item.
  const Items items = Only(Written({Text("One.\n\nTwo.\n\n\nThree.\n\n\n\nFour.\n"), Flush()}), {"SYC_TXT", "SYC_SGM"});
  EXPECT_EQ(items, (Items{"SYC_TXT          {One.}", "SYC_SGM          PRG # 1", "SYC_TXT          {Two.}",
                          "SYC_SGM          PRG # 2", "SYC_SGM          CHP # 1", "SYC_TXT          {Three.}",
                          "SYC_SGM          PRG # 3", "SYC_SGM          CHP # 2", "SYC_TXT          {Four.}"}));
  // Leading empty lines write nothing.
  EXPECT_TRUE(Only(Written({Text("\n\nText.\n"), Flush()}), {"SYC_SGM"}).empty());
}

TEST(PredocCuts, LongWordsAreCutAtTheVoiceLimit) {
  // Forty letters are within the limit of fr1 but not that of xx1, which is 25: there the word
  // becomes 25 letters, a blank and the remaining 15.
  const std::string word(40, 'x');
  EXPECT_EQ(kvx::test::Texts(Written({Text(word + "."), Flush()}, "fr1")), Items{word + "."});
  EXPECT_EQ(kvx::test::Texts(Written({Text(word + "."), Flush()}, "xx1")),
            Items{std::string(25, 'x') + " " + std::string(15, 'x') + "."});
}

TEST(PredocCuts, AllOfALongRunArrivesInWordsOfTheLimit) {
  ModuleChain chain("predoc", "xx1");
  ASSERT_TRUE(chain.Init());
  // 2001 is 80 * 25 + 1, so it is not a multiple of the limit and the run must end in a shorter
  // word. The letters are counted over the joined texts, so none may be lost between items.
  const Items items = chain.Run({Text(std::string(2001, 'q')), Flush()});
  const std::string all = Joined(items);
  EXPECT_EQ(std::count(all.begin(), all.end(), 'q'), 2001);
  size_t longest = 0;
  for (size_t run = 0, i = 0; i <= all.size(); ++i) {
    if (i < all.size() && all[i] == 'q') {
      longest = std::max(longest, ++run);
    } else {
      run = 0;
    }
  }
  // The value must be exactly 25: more would mean a missed cut, less would mean that every cut
  // came too early.
  EXPECT_EQ(longest, 25u);
  EXPECT_NE(chain.Log().find("PREDOC: mot trop long, decoupe du mot.\n"), std::string::npos);
}

TEST(PredocCuts, ALongSentenceGetsAnEndBeforeTheLimit) {
  // Words of four letters keep the word limit out of play, so only the length of the sentence can
  // force the cut.
  std::string text;
  while (text.size() < 1100) text += "wort ";
  text.resize(1100);
  ModuleChain chain("predoc", "de1");
  ASSERT_TRUE(chain.Init());
  const Items texts = kvx::test::Texts(chain.Run({Text(text), Flush()}));
  ASSERT_GE(texts.size(), 2u);
  EXPECT_LT(texts[0].size(), 1024u);
  // The end that predoc inserts is a blank and a point, and the text stays below 1024 characters
  // with both included.
  EXPECT_EQ(texts[0].substr(texts[0].size() - 2), " .");
  EXPECT_NE(chain.Log().find("PREDOC: phrase trop longue, decoupe de la phrase.\n"), std::string::npos);
}

// Runs of commands with no blank longer than a word and than a sentence,
// and commands longer than a word: every cut falls between commands, so
// each command is read whole and no piece of one is left as text.
TEST(PredocCuts, NeverFallInsideACommand) {
  struct Case {
    std::string command;
    int count;
  };
  // 600 times the 9 characters of \notif{1} make 5400, and 60 times the 49 of the \IGNORE command
  // make 2940. The last case puts a letter behind each command, so text and commands alternate but
  // there is still no blank to cut at.
  for (const Case& c : {Case{"\\notif{1}", 600}, Case{"\\pitch{0}", 700}, Case{"\\rspl<{0}", 700},
                        Case{"\\IGNORE{" + std::string(40, 'x') + "}", 60}, Case{"\\notif{1}x", 400}}) {
    std::string text;
    for (int i = 0; i < c.count; ++i) text += c.command;
    // No item starts with "none", so the \IGNORE case goes through the same check with an expected
    // count of zero.
    const std::string kind = c.command.rfind("\\IGNORE", 0) == 0 ? "none"
                             : c.command.rfind("\\notif", 0) == 0 ? "SYC_NOTIF"
                             : c.command.rfind("\\pitch", 0) == 0 ? "SYC_PARAM"
                                                                   : "SYC_SGM";
    const Items items = Written({Text(text + " fin."), Flush()});
    // A command cut in two would lower this count, and its pieces would show up as a backslash or
    // brace in the texts checked next.
    EXPECT_EQ(Only(items, {kind.c_str()}).size(), kind == "none" ? 0u : static_cast<size_t>(c.count)) << c.command;
    for (const std::string& t : kvx::test::Texts(items)) {
      EXPECT_EQ(t.find_first_of("\\{}"), std::string::npos) << c.command << ": " << t;
    }
  }
}

TEST(PredocMarks, AMarkBecomesANotificationAtItsPlace) {
  // The four bytes behind the mark character are taken as they are: the first of them is \x01
  // again and does not open a second mark. The text is split at that place, and the blank before
  // the mark stays with "ab".
  const Items items = Only(Written({Text(std::string("ab \x01\x01\x03\x04\x05" "cd.")), Flush()}), {"SYC_TXT", "SYC_NOTIF"});
  EXPECT_EQ(items, (Items{"SYC_TXT          {ab }", std::string("SYC_NOTIF        (0 / \x01\x03\x04\x05)"),
                          "SYC_TXT          {cd.}"}));
  // Fewer than four bytes behind the mark character: it stays text.
  EXPECT_EQ(kvx::test::Texts(Written({Text("ab \x01" "cd"), Flush()})), Items{"ab \x01" "cd"});
}

TEST(PredocMarks, TheMarkCharacterComesFromTheParameterInterrupt) {
  ModuleChain chain("predoc");
  ASSERT_TRUE(chain.Init());
  int16_t param[2] = {MOD_MARK, '#'};
  // The interrupt comes before Run, so the new mark character holds from the first text on. It
  // returns 0 although it takes effect, while clear and reset return 1.
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_PARAM, param), 0);
  const Items items = chain.Run({Text("ab #WXYZcd."), Flush()});
  EXPECT_EQ(Only(items, {"SYC_NOTIF"}), Items{"SYC_NOTIF        (0 / WXYZ)"});
}

TEST(PredocCodings, TextIsConvertedIntoTheVoiceCoding) {
  struct Case {
    const char* voice;
    const char* options;
    const char* text;
    const char* written;
  };
  // The same option means a different code page for each voice: -c d reads code page 437 for fr1,
  // 866 for ru1 and Windows-1250 for pl1. Both d and dos are accepted. In the ArabTeX rows only
  // the bare vowel gets the added sign; the article al- at the start of a line stays as written.
  const Case cases[] = {
      {"fr1", "", "caf\xe9.", "caf\xe9."},           // ISO 8859-1 as it is
      {"fr1", "-c d", "caf\x82.", "caf\xe9."},       // code page 437
      {"ru1", "", "\xc0.", "\xc0."},                 // Windows-1251 as it is
      {"ru1", "-c dos", "\x80.", "\xc0."},           // code page 866
      {"pl1", "-c d", "\x9c.", "\xb6."},             // Windows-1250 to ISO 8859-2
      {"ar1", "-c a", "abc.", "'abc."},              // ArabTeX: a vowel that starts a line
      {"ar1", "-c a", "al-kitab.", "al-kitab."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kvx::test::Texts(Written({Text(c.text), Flush()}, c.voice, c.options)), Items{c.written})
        << c.voice << " " << c.options << " " << c.text;
  }
}

TEST(PredocCodings, TheOpeningCodingIsPredocsOwnAndALaterAlphaSwitches) {
  // The first SYC_ALPHA of 0 leaves byte 0x82 alone, while the second one, with the same value,
  // switches to the DOS coding and gives 0xe9. Each text ends with a line end so that it is
  // written before the next switch arrives.
  const Items items = Written({Value(SYC_VOX, 0), Value(SYC_ALPHA, 0), Text("\x82.\n"), Value(SYC_ALPHA, 0),
                               Text("\x82.\n"), Text("\\alpha{iso}\x82.\n"), Text("\\alpha{dos}\x82.\n"), Flush()});
  EXPECT_EQ(kvx::test::Texts(items), (Items{"\x82.", "\xe9.", "\x82.", "\xe9."}));
}

TEST(PredocCodings, AResetReadsTheTextAsAtOpen) {
  const std::string text = "caf\xe9 \x82t\xe9.";
  ModuleChain opened("predoc");
  ASSERT_TRUE(opened.Init());
  const Items before = kvx::test::Texts(opened.Run({Value(SYC_VOX, 0), Value(SYC_ALPHA, 0), Text(text), Flush()}));

  ModuleChain reset("predoc");
  ASSERT_TRUE(reset.Init());
  // Starting from -1 makes the 0 that the reset writes back visible.
  int32_t voice = -1;
  EXPECT_EQ(reset.Interrupt(0, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(voice, 0) << "the open voice is written back";
  // No SYC_ALPHA is sent after the reset, yet the texts must equal those of the freshly opened
  // chain. The sample holds both 0xe9 and 0x82, which the ISO and DOS codings read differently.
  const Items items = reset.Run({Value(SYC_VOX, 0), Text(text), Flush()});
  EXPECT_EQ(kvx::test::Texts(items), before);
  EXPECT_EQ(Only(items, {"SYC_ALPHA"}).back(), "SYC_ALPHA        iso Code ISO 8859/Latin 1");
}

TEST(PredocCodings, WithoutDiacritics) {
  // The accented letters lose their accents, and byte 0x80 vanishes without a replacement.
  const Items items = Written({Text("caf\xe9\x80 na\xefve."), Flush()}, "fr1", "", {"-m", "-p"});
  EXPECT_EQ(kvx::test::Texts(items), Items{"cafe naive."});
  EXPECT_EQ(Only(items, {"SYC_DIACR"}), Items{});
  // F_SYC_C_NONACC switches the stripping and tells the chain.
  const Items switched = Written({Value(F_SYC_C_NONACC, 1), Text("\xe9.\n"), Value(F_SYC_C_NONACC, 0), Text("\xe9.\n"), Flush()});
  EXPECT_EQ(kvx::test::Texts(switched), (Items{"e.", "\xe9."}));
  // The value is turned round on its way out: 1 switches stripping on and writes SYC_PROMPT 0, and
  // 0 switches it off and writes 1.
  EXPECT_EQ(Only(switched, {"SYC_PROMPT"}), (Items{"SYC_PROMPT       0", "SYC_PROMPT       1"}));
}

TEST(PredocOpen, AWrongCodingOptionRefusesTheChannel) {
  ModuleChain chain("predoc", "fr1", "-c x");
  // A wrong option must fail when the channel opens, with the accepted forms in the log, and not
  // fall back to a default coding.
  EXPECT_FALSE(chain.Init());
  EXPECT_NE(chain.Log().find("Erreur de parametre de codage pour predoc ( -c { d[os] | i[so] | a[rabtex] }\t)\n"),
            std::string::npos)
      << chain.Log();
}

TEST(PredocOpen, WritesTheAccentSwitchAndTheCoding) {
  ModuleChain chain("predoc", "ru1", "-c d -j");
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // An empty script shows just what opening writes. These are the two items that the helper
  // Written skips, so a change in their number or order shifts the results of the other tests.
  const Items items = chain.Run({});
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0], "SYC_DIACR        Texte accentues");
  EXPECT_EQ(items[1], "SYC_ALPHA        Russian Code Page 866");
}

// The silence ahead of an audio insert is the open voice's, whatever voice
// speaks by then.
TEST(PredocItems, ControlItemsPassAndAudioGetsItsSilence) {
  // The segment values carry their type in the upper 16 bits and 0 below, and predoc fills in the
  // number, here 1. From "de1 x" only the first word is used as the voice name, and "nobody"
  // produces no voice item.
  const Items items = Written({Value(SYC_SGM, SYC_SGM_SPD << 16), Value(SYC_SGM, SYC_SGM_SPF << 16),
                           Value(SYC_DIACR, 1), Value(SYC_SWITCH_TXT, 3 << 16), {SYC_VOX_NAME, 0, "de1 x"},
                           {SYC_VOX_NAME, 0, "nobody"}, {SYC_SIG_FILE, 0, "a.wav"}, Value(SYC_SIL, 9), Flush()},
                          "fr1 de1");
  // The phoneme and the 50 ms pause come directly before the audio file, while the client's own 9
  // ms pause passes unchanged. SYC_DIACR is not among the selected kinds, so its fate is not
  // compared.
  EXPECT_EQ(Only(items, {"SYC_SGM", "SYC_SWITCH_TXT", "SYC_VOX", "SYC_PHO", "SYC_SIL", "SYC_SIG_FILE"}),
            (Items{"SYC_SGM          SPD # 1", "SYC_SGM          SPF # 1", "SYC_SWITCH_TXT   Telephone",
                   "SYC_VOX          de1", "SYC_PHO          #  [  0,0]  50 [  0,0]", "SYC_SIL          50 ms",
                   "SYC_SIG_FILE     {a.wav}", "SYC_SIL          9 ms"}));
}

TEST(PredocInterrupts, ClearDropsTheBufferAndOtherCodesAreNotTaken) {
  ModuleChain chain("predoc");
  ASSERT_TRUE(chain.Init());
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_PAUSE, nullptr), 0);
  // A voice number as far out as 99 must not make the reset fail, and the text sent afterwards
  // still comes through.
  int32_t far_voice = 99;
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_RESET, &far_voice), 1);
  const Items items = chain.Run({Text("x."), Flush()});
  EXPECT_EQ(kvx::test::Texts(items), Items{"x."});
}

}  // namespace
