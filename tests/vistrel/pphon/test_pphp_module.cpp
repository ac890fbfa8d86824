// pphp on an engine instance behind pppp, with the project's dictionaries:
// words get their notation and chunk class, held items keep their places,
// flush points, voices, interrupts, and the dictionaries' files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::ModuleChain;
using kvx::test::Script;
using kvx::test::ScriptItem;

const std::string kResources = KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc";
constexpr int32_t kEnglishVoice = 3;  // en1 in the bench's language voices

ScriptItem word(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_latin2(utf8, &text);
  return {SYC_PTM_WORD, 0, text};
}
// Cuts at single blanks only, so punctuation stays on its word: "domu, nie?" gives the items
// "domu," and "nie?", and separating the marks is left to the chain. Two blanks in a row would
// give an empty word item; one trailing blank adds nothing.
Script words(const std::string& text) {
  Script script;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    script.push_back(word(text.substr(at, end == std::string::npos ? std::string::npos : end - at)));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return script;
}
ScriptItem flush() { return {SYC_FLUSH, 0, ""}; }

// The Polish records of a run (UTF-8), without their kind.
std::vector<std::string> records(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : kvx::test::Named(items, "SYC_POL_HLP")) {
    // The cut starts at the opening brace, so each expected string begins with "{". An item
    // without a brace would make substr throw.
    out.push_back(ucs_latin2_to_utf8(item.substr(item.find('{'))));
  }
  return out;
}

// The text form writes "=" as "\=".
std::string xsc(const std::string& notation) {
  std::string out;
  for (char c : notation) out += c == '=' ? std::string("\\=") : std::string(1, c);
  return out;
}

// Builds the text form of one expected record. An empty tag leaves the whole field out, which is
// how a word without a chunk class appears, so passing "" also checks that no class was given.
std::string record(const std::string& word, const std::string& tag, const std::string& notation,
                   const std::string& comment = "_WORD_") {
  return "{word=" + word + ":" + (tag.empty() ? "" : "tag=" + tag + ":") + "xsc=" + xsc(notation) +
         ":comment=" + comment + ":}";
}

Script with_flush(Script script) {
  script.push_back(flush());
  return script;
}

TEST(PphpModule, WordsGetTheirNotationAndChunkClass) {
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // In these notations "=" closes a syllable and "*" or "'" precedes the stressed vowel: "*" in
  // the words of two syllables, "'" in those of one. In "n''e =" the first quote belongs to the
  // phoneme n' and the second is the stress. The lone "w" has no vowel, so it gets neither stress
  // nor syllable end.
  EXPECT_EQ(records(chain.Run(with_flush(words("Ala ma kota w domu, nie?")))),
            (std::vector<std::string>{record("ala", "", "*a =l a ="), record("ma", "", "m 'a ="),
                                      record("kota", "", "k *o =t a ="), record("w", "@", "v ", "_TITLE_"),
                                      record("domu", "", "d *o =m u ="), "{punct=,:comment=_PUNCT_:}",
                                      record("nie", "^", "n''e ="), "{punct=?:eos=yes:}"}));
}

TEST(PphpModule, AGivenTranscriptionKeepsItAndGainsItsSyllableEnd) {
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // pppp reads "CD" with a transcription of its own.
  const std::vector<std::string> out = records(chain.Run(with_flush(words("CD"))));
  ASSERT_EQ(out.size(), 1u);
  // The colon closes the field, so the match also proves that the added syllable end is the last
  // thing in the notation.
  EXPECT_NE(out[0].find("xsc=s i d 'i \\=:"), std::string::npos) << out[0];
}

TEST(PphpModule, AVoiceChangeTakesEffectInItsPlace) {
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  Script script = words("kot");
  script.push_back({SYC_VOX, kEnglishVoice, ""});
  for (const ScriptItem& w : words("pies")) script.push_back(w);
  const std::vector<std::string> out = chain.Run(with_flush(script));
  // The words before the voice item are transcribed and sent first; after
  // it pppp passes the words on untouched, and so does pphp.
  const std::vector<std::string> polish = records(out);
  // Only "kot" becomes a Polish record; "pies" follows the voice item and must stay a plain word
  // item.
  ASSERT_EQ(polish.size(), 1u);
  EXPECT_EQ(polish[0], record("kot", "", "k 'o t ="));
  // Gives the index of the first item of a kind, or out.size() when there is none. The three
  // comparisons below therefore form a chain: the last proves that the word item exists, and a
  // missing voice or Polish item fails one of the first two.
  const auto at = [&](const std::string& prefix) {
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i].rfind(prefix, 0) == 0) return i;
    }
    return out.size();
  };
  EXPECT_LT(at("SYC_POL_HLP"), at("SYC_VOX")) << ::testing::PrintToString(out);
  EXPECT_LT(at("SYC_VOX"), at("SYC_PTM_WORD"));
  EXPECT_LT(at("SYC_PTM_WORD"), out.size());
}

TEST(PphpModule, AStretchWithoutFlushIsHeldUntilTheStockIsFull) {
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  Script script;
  // No flush follows these words, so only a full stock can force the processing that the log line
  // reports. The count of 760 shows that no word is lost or doubled where the stock is emptied.
  for (int i = 0; i < 760; ++i) script.push_back(word("dom"));
  const std::vector<std::string> out = records(chain.Run(script));
  EXPECT_EQ(out.size(), 760u);
  EXPECT_EQ(out.front(), record("dom", "", "d 'o m ="));
  EXPECT_EQ(out.back(), record("dom", "", "d 'o m ="));
  EXPECT_NE(chain.Log().find("too many items stocked, forcing processing"), std::string::npos);
}

TEST(PphpModule, InterruptsDropTheStockAndResetChangesTheVoice) {
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", kResources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  EXPECT_EQ(chain.Interrupt(1, SYC_INT_CLEAR, nullptr), 1);
  int32_t voice = kEnglishVoice;
  EXPECT_EQ(chain.Interrupt(1, SYC_INT_RESET, &voice), 1);
  // An interrupt code the module does not know returns 0, where the two handled above return 1.
  EXPECT_EQ(chain.Interrupt(1, 99, nullptr), 0);
  const std::vector<std::string> out = records(chain.Run(with_flush(words("kot"))));
  ASSERT_EQ(out.size(), 1u);
  // The record itself still arrives, so pppp goes on reading Polish; only the notation that pphp
  // would add is absent.
  EXPECT_EQ(out[0].find("xsc="), std::string::npos) << "voice 3 is English: " << out[0];
}

TEST(PphpModule, AMissingDictionaryFailsTheOpen) {
  const kvx::test::TempDir dir;
  const std::string resources = dir.write(
      "rsrc.dsc", "Syc.Vistrel.Transcriber.Lexicon: missing.dat\nSyc.Vistrel.Transcriber.Lexicps: missing2.dat\n");
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", resources});
  EXPECT_FALSE(chain.Init());
  // Both files named in the resources are missing, and the log must name the first of them.
  EXPECT_NE(chain.Log().find("impossible de trouver l'userdic missing.dat"), std::string::npos) << chain.Log();
}

// With no rows to match, the letter rules alone give the notation. "nie" keeps the same phonemes
// as with the project's dictionaries but loses its "^" class, which therefore comes from a
// dictionary row. "fizyka" is stressed on its last syllable but one.
TEST(PphpModule, EmptyDictionariesOpenAndTheRulesRead) {
  const kvx::test::TempDir dir;
  const std::string dict = dir.write("dict.dat", "");
  const std::string dips = dir.write("dips.dat", "");
  const std::string resources = dir.write(
      "rsrc.dsc", "Syc.Vistrel.Transcriber.Lexicon: " + dict + "\nSyc.Vistrel.Transcriber.Lexicps: " + dips + "\n");
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", resources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  EXPECT_EQ(records(chain.Run(with_flush(words("fizyka nie")))),
            (std::vector<std::string>{record("fizyka", "", "f i =z *I =k a ="), record("nie", "", "n''e =")}));
}

TEST(PphpModule, ABadDictionaryLineIsSkippedAndTooManyRowsAreCut) {
  const kvx::test::TempDir dir;
  // The 100 letters and the " @" appended next make the line of 102 characters that the log must
  // report.
  std::string dips(100, 'x');
  dips += " @\nnie ^\n";
  // With "nie" this makes 451 usable rows against the limit of 400, so the last ones are cut.
  // "nie" stands right after the overlong line and well before the cut: its "^" below proves that
  // reading goes on past a skipped line and that the rows before the limit still work.
  for (int i = 0; i < 450; ++i) dips += "w" + std::to_string(i) + " @\n";
  // Only the second dictionary is replaced; the exceptions stay the project's, so both log
  // messages come from the file written here.
  const std::string resources =
      dir.write("rsrc.dsc", "Syc.Vistrel.Transcriber.Lexicon: " + std::string(KVX_BINARY_DIR) +
                                "/vistrel/pphon/php_dict.dat\nSyc.Vistrel.Transcriber.Lexicps: " +
                                dir.write("dips.dat", dips) + "\n");
  ModuleChain chain("pppp pphp", "pl1", "", {"-r", resources});
  ASSERT_TRUE(chain.Init()) << chain.Log();
  EXPECT_EQ(records(chain.Run(with_flush(words("nie")))), (std::vector<std::string>{record("nie", "^", "n''e =")}));
  EXPECT_NE(chain.Log().find("a line of 102 characters skipped"), std::string::npos) << chain.Log();
  EXPECT_NE(chain.Log().find("more than 400 rows"), std::string::npos) << chain.Log();
}

}  // namespace
