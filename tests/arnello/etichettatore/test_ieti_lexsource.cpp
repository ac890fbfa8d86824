// The tagger lexicon's build step (refused sources, the written lines) and
// the built lexicon found through its resource file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "arnello/etichettatore/lexbuild/ieti_lexsource.h"
#include "global/appl/resource.h"
#include "tests/bench/temp_dir.h"
#include "tests/arnello/etichettatore/lexicon_engine.h"

namespace {

const std::string kInventory = "#tag FA,article\n#tag CN,noun\n";

TEST(IetiLexSource, Refusals) {
  struct Case {
    const char* name;
    std::string source;
    const char* reason;
  };
  // The length limit applies to the written line, not the source line: 504 letters plus " : (FA)"
  // make 511 characters, although the source line has only 507.
  const Case cases[] = {
      {"unknown tag", "il,FA/XX,note\n", "line 3: unknown tag \"XX\""},
      {"duplicate word", "il,FA,\nil,CN,\n", "line 4: duplicate word \"il\""},
      {"line over 510 characters", std::string(504, 'a') + ",FA\n", "line 3: line over 510 characters"},
      {"// in the value", "il,FA//CN\n", "line 3: \"//\" in the value"},
      {"empty tag list", "il,,note\n", "line 3: empty tag list"},
      {"no tag list", "il\n", "line 3: no tag list"},
      {"colon in the word", "a:b,FA\n", "line 3: \":\", \"(\", \"[\" or \"//\" in the word"},
      {"character outside Latin-1", "\xe2\x82\xac,FA\n", "line 3: a character outside cp1252's Latin-1 range"},
  };
  for (const Case& c : cases) {
    std::string out;
    std::string error;
    EXPECT_FALSE(ieti_build_lexicon_text(kInventory + c.source, &out, &error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
}

TEST(IetiLexSource, WritesCp1252Lines) {
  std::string out;
  std::string error;
  // Comment and empty lines write nothing, blanks around the word and the tag list are dropped,
  // and everything after the second comma is the note, further commas included.
  const std::string source = kInventory + "# a comment\n\nil,FA,article\ncitt\xc3\xa0 , CN ,note, with a comma\n" +
                             std::string(502, 'b') + ",FA\n";
  ASSERT_TRUE(ieti_build_lexicon_text(source, &out, &error)) << error;
  // Entries keep the source order, the two UTF-8 bytes of the accented letter become the single
  // byte E0, and the longest line, 502 + 7 = 509 characters, stays within the limit.
  EXPECT_NE(out.find("\nil : (FA)\ncitt\xe0 : (CN)\n" + std::string(502, 'b') + " : (FA)\n"), std::string::npos) << out;
}

constexpr const char* kModuleText = "ieti   2.0     21/04/98 (tagger - Italian)";

// The lexicon built from arnello/etichettatore/data, found through the resource
// file written beside it.
TEST(IetiLexSource, BuiltLexiconLoadsThroughItsResourceFile) {
  ieti_test::LexiconEngine engine;
  ASSERT_EQ(rsrc_init(engine.get(), KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"), 1) << engine.messages();
  IetiLexiconHold lexicon;
  ASSERT_TRUE(lexicon.open(engine.get(), kModuleText)) << engine.messages();
  const std::pair<const char*, const char*> words[] = {
      {"il", "FA"},        {"della", "FS"},   {"che", "FC/FR"},   {"\xe8", "FW"},  {"lo", "FA/FP"},
      {"italiano", "CN"},  {"parlano", "CV"}, {"numero", "CW"},   {"buono", "CN"}, {"casa", "CN"},
      {"gatto", "-"},
  };
  for (const auto& [word, tags] : words) EXPECT_EQ(engine.tags_of(lexicon.lexicon(), word), tags) << word;
}

TEST(IetiLexSource, MissingLexiconFailsTheOpen) {
  ieti_test::LexiconEngine engine;
  IetiLexiconHold lexicon;
  // No rsrc_init precedes this open, so no resource file has told the engine where the lexicon is.
  EXPECT_FALSE(lexicon.open(engine.get(), kModuleText));
  EXPECT_TRUE(engine.said("Module ieti   2.0     21/04/98 (tagger - Italian), loadfile : impossible de trouver "
                          "l'userdic fw.dat\n"))
      << engine.messages();
}

// Engines of one process read one copy of the lexicon's tables; a lexicon
// changed on disk is built anew, and the engines on the old one keep it.
TEST(IetiLexSource, EnginesOfTheProcessShareTheLexicon) {
  kvx::test::TempDir dir;
  const std::string resources = dir.write("rsrc.dsc", "Syc.Italiano.Etichetta.Lessico: fw.dat\n");
  const std::string file = dir.write("fw.dat", "il : (FA)\ncasa : (CN)\n");
  // Members are destroyed in reverse order, so the lexicon hold goes before the engine it was
  // opened on.
  struct Channel {
    ieti_test::LexiconEngine engine;
    IetiLexiconHold lexicon;
  };
  // A failed ASSERT returns from this lambda only; the test body after the call still runs.
  auto open = [&](Channel& c) {
    ASSERT_EQ(rsrc_init(c.engine.get(), resources.c_str()), 1) << c.engine.messages();
    ASSERT_TRUE(c.lexicon.open(c.engine.get(), kModuleText)) << c.engine.messages();
    ASSERT_NE(c.lexicon.shared(), nullptr);
  };
  Channel first, second, third;
  open(first);
  open(second);
  EXPECT_EQ(first.lexicon.shared(), second.lexicon.shared());
  EXPECT_EQ(SycBuiltTableUsers(file.c_str()), 2);
  EXPECT_EQ(second.engine.tags_of(second.lexicon.lexicon(), "casa"), "CN");

  // The content stays the same and only the file time moves, so the time alone must cause the
  // rebuild.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
  open(third);
  // The first two channels still hold the old table, so the new one cannot reuse its address and
  // the comparison is meaningful.
  EXPECT_NE(third.lexicon.shared(), first.lexicon.shared());
  EXPECT_EQ(first.engine.tags_of(first.lexicon.lexicon(), "il"), "FA");
  EXPECT_EQ(third.engine.tags_of(third.lexicon.lexicon(), "il"), "FA");
}

}  // namespace
