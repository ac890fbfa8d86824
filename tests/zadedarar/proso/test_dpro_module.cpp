// dpro: words split into syllables, and the module on engine instances
// (the voices it works for, SYC_VOX after a sentence, the last boundary,
// the items in their places).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/zadedarar/proso/dpro_context.h"
#include "zadedarar/proso/dpro.h"

namespace {

using kvx::test::Flush;
using kvx::test::Script;
using kvx::test::ScriptItem;
using kvx::test::Value;

// Words put one after another gather in the same sentence record, so Syllables shows everything
// stored so far and not just the last word. A test that needs a clean sentence makes a new
// Context.
struct Context : dpro_test::Context {
  void Put(const std::string& transcription) {
    // The length is passed along with the bytes, so an empty string arrives as a word of length 0.
    dpro_put_word(ctx, reinterpret_cast<const uint8_t*>(transcription.data()), static_cast<int>(transcription.size()));
  }
  // The syllables as "labels|accent|boundary".
  std::vector<std::string> Syllables() const {
    std::vector<std::string> out;
    for (int k = 0; k < ctx.sentence->count; ++k) {
      const PsoSyllable& s = ctx.sentence->syllables[k];
      std::string text;
      for (int j = 0; j < s.count; ++j) text += std::string(s.labels[j]) + (j + 1 < s.count ? " " : "");
      // The boundary is "-" between syllables of a word and empty after its last one, so "a.
      // n.|40|-" is a stressed syllable with more of the word to follow.
      out.push_back(text + "|" + std::to_string(s.accent) + "|" + s.boundary);
    }
    return out;
  }
};

// The accent is the one set in the context before the word is put; it ends up on the syllable with
// the main stress.
struct SplitCase {
  const char* name;
  int accent;
  std::string transcription;
  std::vector<std::string> syllables;
};

TEST(DproWords, SplitIntoSyllables) {
  // In the transcriptions a '"' closes each phoneme, '^' stands before the main stress, ',' before
  // a secondary one and '-' before a marked boundary. The main stress takes the context's accent,
  // the secondary one 1 and other syllables 0. In the first case n. s. t. lie between two nuclei:
  // the cut after n. gives "a. n." and "s. t. a.".
  const std::vector<SplitCase> cases = {
      {"three consonants between nuclei: cut after the first", 40, "^a.\"n.\"s.\"t.\"a.\"",
       {"a. n.|40|-", "s. t. a.|0||"}},
      {"one consonant goes with the next nucleus", 40, "^o.\"f.\"@.\"n.\"", {"o.|40|-", "f. @. n.|0||"}},
      {"two consonants split", 30, "^a.\"l.\"t.\"@.\"", {"a. l.|30|-", "t. @.|0||"}},
      {"a marked boundary wins", 50, "h.\"^AU\"s.\"-t.\"y.\"AR\"", {"h. AU s.|50|-", "t. y. AR|0||"}},
      {"secondary stress and the accent", 60, "sh\"t.\"^a.\"t.\"-h.\",AU\"s.\"",
       {"sh t. a. t.|60|-", "h. AU s.|1||"}},
      {"quotes of the joints are skipped", 20, "d.\"^a.\"'n.\"", {"d. a. n.|20||"}},
      {"a word without a nucleus is one syllable", 0, "p.\"s.\"t.\"", {"p. s. t.|0||"}},
      {"no phoneme, no syllable", 30, "'", {}},
  };
  for (const SplitCase& c : cases) {
    // A new context for each case, since the syllables of the one before would otherwise still be
    // in the sentence.
    Context x;
    x.ctx.accent = c.accent;
    x.Put(c.transcription);
    EXPECT_EQ(x.Syllables(), c.syllables) << c.name;
  }
}

TEST(DproWords, AnEmptyWordEndsTheLastStoredOne) {
  Context x;
  x.ctx.accent = 40;
  x.Put("^a.\"");
  // The word's last syllable already has an empty boundary, so a mark is planted here; otherwise
  // the test would pass even if the empty word did nothing.
  std::strcpy(x.ctx.sentence->syllables[0].boundary, ",");
  x.Put("");
  EXPECT_EQ(x.Syllables(), (std::vector<std::string>{"a.|40||"}));
}

TEST(DproWords, SixteenPhonemesWithoutANucleusAreCutIntoEights) {
  Context x;
  std::string consonants;
  // Twenty consonants come out as 8 + 8 + 4. The first piece ends in "-" because the word goes on,
  // the last in an empty boundary, and without a stress mark the accent is 0.
  for (int i = 0; i < 20; ++i) consonants += "s.\"";
  x.Put(consonants);
  const std::vector<std::string> got = x.Syllables();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "s. s. s. s. s. s. s. s.|0|-");
  EXPECT_EQ(got[2], "s. s. s. s.|0||");
}

TEST(DproWords, FiveHundredSyllablesCutTheSentence) {
  Context x;
  // Each word is one syllable, so the 501st finds 500 stored. The sentence is cut there and the
  // count starts again, leaving 1, with a warning in the engine's messages.
  for (int i = 0; i < 501; ++i) x.Put("^b.\"a.\"");
  EXPECT_EQ(x.ctx.sentence->count, 1);
  EXPECT_NE(x.engine.messages().find("this is a very long sentence; the prosody might be of lower quality"),
            std::string::npos);
}

// The module.
ScriptItem Tran(const std::string& text) { return {SYC_ALL_TRAN, 0, text}; }
ScriptItem Accent(int code) { return Value(SYC_ALL_ACCNT, code); }

// Runs dpro alone, so the scripts must supply the items that dpar would hand on. SYC_FIN items are
// left out, which lets the tests count positions from the end of the result. A failed start is
// reported but does not stop the caller.
std::vector<std::string> RunDpro(const std::string& voice, const Script& script, std::string* log = nullptr) {
  const kvx::test::ChainRun run = kvx::test::RunChain(kvx::test::ChainSetup{"dpro", voice}, script);
  EXPECT_TRUE(run.started) << run.log;
  if (log != nullptr) *log = run.log;
  std::vector<std::string> out;
  for (const std::string& item : run.items) {
    if (item.rfind("SYC_FIN", 0) != 0) out.push_back(item);
  }
  return out;
}

// Each accent comes before the transcription it applies to: 40 for the first word, 60 for the
// second. The " /" between them is a phrase mark and the " ." ends the sentence.
const Script kSentence = {Accent(40), Tran("h.\"^U.\"n.\"t.\" +"), Tran(" /"), Accent(60), Tran("sh\"l.\"^a.\"f.\"t.\" "),
                          Tran(" ."), Flush()};

TEST(DproModule, ANonGermanVoicePassesEverything) {
  const std::vector<std::string> out = RunDpro("fr1", kSentence);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[0], "SYC_ALL_ACCNT 40");
  EXPECT_EQ(out[1], "SYC_ALL_TRAN {h.\"^U.\"n.\"t.\" +}");
  EXPECT_EQ(out[6], "SYC_FLUSH 0");
}

TEST(DproModule, GermanWordsBecomePhonemesAndPauses) {
  std::string log;
  const std::vector<std::string> out = RunDpro("de1", kSentence, &log);
  std::vector<std::string> labels;
  for (const std::string& item : out) {
    // The label starts after the eight characters of "SYC_PHO ". Two are taken, so the
    // one-character pause label ":" comes with the blank behind it, hence ": " in the expected
    // list.
    if (item.rfind("SYC_PHO", 0) == 0) labels.push_back(item.substr(8, 2));
    EXPECT_EQ(item.rfind("SYC_ALL_", 0), std::string::npos) << item;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"h.", "U.", "n.", "t.", "sh", "l.", "a.", "f.", "t.", ": "})) << log;
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "SYC_SIL 500 ms");
  EXPECT_EQ(out.back(), "SYC_FLUSH 0");
  EXPECT_EQ(log.find("internal error"), std::string::npos) << log;
}

TEST(DproModule, AVoiceChangeComesAfterTheSentence) {
  // de1 is voice 1 of the table, fr1 voice 0.
  Script script(kSentence.begin(), kSentence.end() - 1);
  // The copied script lacks its flush, so the sentence is still open when the voice change arrives
  // and dpro has to bring it out first.
  script.push_back(Value(SYC_VOX, 0));
  script.push_back(Accent(60));
  script.push_back(Tran("^a.\" +"));
  script.push_back(Flush());
  const std::vector<std::string> out = RunDpro("de1", script);
  int vox = -1;
  int last_pho = -1;
  int vox_count = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].rfind("SYC_VOX", 0) == 0) {
      vox = static_cast<int>(i);
      ++vox_count;
    }
    if (out[i].rfind("SYC_PHO", 0) == 0) last_pho = static_cast<int>(i);
  }
  EXPECT_EQ(vox_count, 1);
  // The items after the change pass unconverted, so each SYC_PHO here belongs to the German
  // sentence and the last of them must precede the voice change.
  EXPECT_GT(vox, last_pho) << "the sentence's phonemes first";
  // After the change to a French voice the items pass as they are.
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[out.size() - 3], "SYC_ALL_ACCNT 60");
}

// The end pitch of the last voiced phoneme before the final pause.
int last_pitch(const std::vector<std::string>& out) {
  // Reads the number after the last '[' of each phoneme and keeps the latest above 0, so phonemes
  // with pitch 0 and the closing pause do not count. Without a '[' the position wraps to 0, atoi
  // meets "SYC_PHO" and gives 0, and the item is skipped. The result is -1 when no phoneme has a
  // pitch.
  int pitch = -1;
  for (const std::string& item : out) {
    if (item.rfind("SYC_PHO", 0) != 0) continue;
    const size_t at = item.rfind('[');
    const int value = std::atoi(item.c_str() + at + 1);
    if (value > 0) pitch = value;
  }
  return pitch;
}

TEST(DproModule, TheLastBoundary) {
  // "*" ends as a statement (falling, 500 ms); "?" keeps its rise.
  const std::vector<std::string> star =
      RunDpro("de1", {Accent(60), Tran("h.\"^U.\"n.\"t.\" +"), Tran(" *"), Flush()});
  ASSERT_GE(star.size(), 2u);
  EXPECT_EQ(star[star.size() - 2], "SYC_SIL 500 ms");
  // Word and accent are the same in both runs, so the gap between below 100 here and above 130 for
  // the question comes from the closing mark alone.
  EXPECT_LT(last_pitch(star), 100);
  const std::vector<std::string> question =
      RunDpro("de1", {Accent(60), Tran("h.\"^U.\"n.\"t.\" +"), Tran(" ?"), Flush()});
  EXPECT_EQ(question[question.size() - 2], "SYC_SIL 500 ms");
  EXPECT_GT(last_pitch(question), 130);
}

TEST(DproModule, OtherItemsKeepTheirPlaces) {
  const std::vector<std::string> out =
      RunDpro("de1", {Value(SYC_EOS, 1), Accent(60), Tran("^a.\" $"), Value(SYC_BRACKET, 2), Accent(40),
                      Tran("^o.\" +"), Tran(" ."), Flush()});
  // Only the item names are compared. Accents and transcriptions are used up, SYC_BRACKET has to
  // stay between the phonemes of its two neighbours, and the last of the three SYC_PHO is the
  // pause that goes with SYC_SIL.
  std::vector<std::string> order;
  for (const std::string& item : out) order.push_back(item.substr(0, item.find(' ')));
  const std::vector<std::string> want = {"SYC_EOS", "SYC_PHO", "SYC_BRACKET", "SYC_PHO", "SYC_PHO", "SYC_SIL", "SYC_FLUSH"};
  EXPECT_EQ(order, want);
}

}  // namespace
