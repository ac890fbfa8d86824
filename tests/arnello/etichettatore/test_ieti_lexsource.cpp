// The tagger lexicon's build step (refused sources, the written lines) and
// the built lexicon found through its resource file.
#include <gtest/gtest.h>

#include <string>

#include "arnello/etichettatore/lexbuild/ieti_lexsource.h"
#include "global/appl/resource.h"
#include "tests/arnello/etichettatore/lexicon_engine.h"

namespace {

const std::string kInventory = "#tag FA,article\n#tag CN,noun\n";

TEST(IetiLexSource, Refusals) {
  struct Case {
    const char* name;
    std::string source;
    const char* reason;
  };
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
  const std::string source = kInventory + "# a comment\n\nil,FA,article\ncitt\xc3\xa0 , CN ,note, with a comma\n" +
                             std::string(502, 'b') + ",FA\n";
  ASSERT_TRUE(ieti_build_lexicon_text(source, &out, &error)) << error;
  EXPECT_NE(out.find("\nil : (FA)\ncitt\xe0 : (CN)\n" + std::string(502, 'b') + " : (FA)\n"), std::string::npos) << out;
}

// The lexicon built from arnello/etichettatore/data, found through the resource
// file written beside it.
TEST(IetiLexSource, BuiltLexiconLoadsThroughItsResourceFile) {
  ieti_test::LexiconEngine engine;
  ASSERT_EQ(rsrc_init(engine.get(), KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"), 1) << engine.messages();
  const SycStad* stad = ieti_open_lexicon(engine.get(), "ieti   2.0     21/04/98 (tagger - Italian)");
  ASSERT_NE(stad, nullptr) << engine.messages();
  const std::pair<const char*, const char*> words[] = {
      {"il", "FA"},        {"della", "FS"},   {"che", "FC/FR"},   {"\xe8", "FW"},  {"lo", "FA/FP"},
      {"italiano", "CN"},  {"parlano", "CV"}, {"numero", "CW"},   {"buono", "CN"}, {"casa", "CN"},
      {"gatto", "-"},
  };
  for (const auto& [word, tags] : words) EXPECT_EQ(engine.tags_of(stad, word), tags) << word;
}

TEST(IetiLexSource, MissingLexiconFailsTheOpen) {
  ieti_test::LexiconEngine engine;
  EXPECT_EQ(ieti_open_lexicon(engine.get(), "ieti   2.0     21/04/98 (tagger - Italian)"), nullptr);
  EXPECT_TRUE(engine.said("Module ieti   2.0     21/04/98 (tagger - Italian), loadfile : impossible de trouver "
                          "l'userdic fw.dat\n"))
      << engine.messages();
}

}  // namespace
