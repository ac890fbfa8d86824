// The tagger module on an engine: blocks tagged in stream order, given
// tags, garbage, user exceptions, code-page conversion, the open's
// messages and interrupts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/thamwick3/tagger/module_bench.h"
#include "tests/thamwick3/tagger/tagger_fixture.h"
#include "thamwick3/tagger/tag_module.h"

namespace {

using Bench = tagtest::ModuleBench<TagStock>;

// The base builds the lexicon files once for the whole suite, while each test gets a bench of its
// own. The bench is not opened here, because the tests open it with different options and one of
// them expects the open to fail.
class TagModule : public tagtest::TaggerLexicon {
 protected:
  void SetUp() override { m = std::make_unique<Bench>(etag_module_desc(), root()); }
  void TearDown() override { m.reset(); }
  std::unique_ptr<Bench> m;
};

// Held items show up in the bench's output as # and their numeric code, so the expected strings
// are built from the constants.
const std::string kFlush = "#" + std::to_string(SYC_FLUSH);
const std::string kSil = "#" + std::to_string(SYC_SIL);

TEST_F(TagModule, BlocksLeaveTaggedInStreamOrder) {
  ASSERT_EQ(m->open(), 1) << m->te.messages();
  struct Case {
    const char* name;
    void (*feed)(Bench&);
    std::string expected;
  };
  // The cases share one opened module and run in turn. Each one ends its feed with a flush, so
  // that its block is complete and the next case starts a new one.
  const Case cases[] = {
      {"The cat sat . with held items between",
       [](Bench& m) {
         m.word("The");
         m.item(SYC_SIL, 5);
         m.word("cat");
         m.word("sat");
         m.item(SYC_SIL, 7);
         m.punct(".");
         m.item(SYC_FLUSH);
       },
       "The/DT " + kSil + " cat/NN sat/VBD " + kSil + " ./. " + kFlush},
      {"a given tag is kept",
       [](Bench& m) {
         // The lexicon lists cat with NN only, so VB in the output can only come from the record.
         m.helper({"cat", "", "VB", "", ""});
         m.item(SYC_FLUSH);
       },
       "cat/VB " + kFlush},
      {"garbage punctuation is a symbol",
       [](Bench& m) {
         m.helper({"", "~", "", "_GARBAGE_", ""});
         m.item(SYC_FLUSH);
       },
       "~/SYM " + kFlush},
      {"a user exception sets the tag and the phonetic form of the word before it",
       [](Bench& m) {
         // The silence between the word and its exception does not separate them. The exception
         // itself does not leave as an item: it shows only as the tag VBD and the form in braces.
         m.word("read");
         m.item(SYC_SIL, 1);
         m.exception("read", "VBD", "r e d");
         m.punct(".");
         m.item(SYC_FLUSH);
       },
       "read/VBD{r e d} " + kSil + " ./. " + kFlush},
      {"an exception for another word is consumed without effect",
       [](Bench& m) {
         m.word("read");
         m.exception("cat", "NN", "k a t");
         m.item(SYC_FLUSH);
       },
       "read/VB " + kFlush},
      {"an exception only looks at the nearest word",
       [](Bench& m) {
         // The nearest earlier word is "it", which does not match, and the search does not go on
         // to "read" behind it. So "read" keeps VB, the first tag of its lexicon list.
         m.word("read");
         m.word("it");
         m.exception("read", "VBD", "");
         m.item(SYC_FLUSH);
       },
       "read/VB it/PRP " + kFlush},
      {"an exception without an earlier word",
       [](Bench& m) {
         // An exception works backwards only, so the "read" that follows it is tagged as usual.
         m.exception("read", "VBD", "");
         m.word("read");
         m.item(SYC_FLUSH);
       },
       "read/VB " + kFlush},
      {"cafe in code page 1252 is looked up in code page 437",
       [](Bench& m) {
         // The letter is E9 in code page 1252 and 82 in code page 437. The word leaves in its
         // converted form, so the expected text holds 82.
         m.word("the");
         m.word("caf\xE9");
         m.item(SYC_FLUSH);
       },
       "the/DT caf\x82/NN " + kFlush},
      {"a character without a code page 437 form is dropped",
       [](Bench& m) {
         // The literal is split because the "a" after \x81 would otherwise be read as a further
         // hex digit.
         m.word("c\x81" "at");
         m.item(SYC_FLUSH);
       },
       "cat/NN " + kFlush},
  };
  for (const Case& c : cases) {
    c.feed(*m);
    m->run();
    EXPECT_EQ(m->out(), c.expected) << c.name;
  }
}

TEST_F(TagModule, OptionCReportsAGivenTagTheLexiconLacks) {
  ASSERT_EQ(m->open({"-c"}), 1) << m->te.messages();
  // The option only reports the mismatch; the given VB still leaves unchanged.
  m->helper({"cat", "", "VB", "", ""});
  m->item(SYC_FLUSH);
  m->run();
  EXPECT_EQ(m->out(), "cat/VB " + kFlush);
  EXPECT_NE(m->te.messages().find("\"cat\" tagged with \"VB\" (not in lexicon tag list \"NN\")\n"), std::string::npos);
}

TEST_F(TagModule, OptionVTraces) {
  ASSERT_EQ(m->open({"-v"}), 1) << m->te.messages();
  m->word("gotta");
  m->item(SYC_FLUSH);
  m->run();
  EXPECT_EQ(m->out(), "gotta/VB|TO " + kFlush);
  EXPECT_NE(m->te.messages().find("Lexical Rule: "), std::string::npos);
  EXPECT_NE(m->te.messages().find("\"gotta\" multiple tag  "), std::string::npos);
}

TEST_F(TagModule, OpenReportsTheFilesItLoads) {
  ASSERT_EQ(m->open(), 1);
  const std::string log = m->te.messages();
  EXPECT_NE(log.find("Module etag, Acces and local loads :\n\ttagger lexicon:\t\t"), std::string::npos) << log;
  EXPECT_NE(log.find("english/data/lexicon_range.all\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\t" + data_dir() + "/offset_fin_grp.all\n"), std::string::npos) << log;
}

TEST_F(TagModule, OpenFailsOnAMissingFile) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"lexicon_range.all", "): cannot find \"lexicon_range.all\" (tagger lexicon)\n"},
      {"total.all",
       "Module etag   2.0     21/04/98 (tagger - english), loadfile : Impossible to find the file of the statistics "
       "of the compression of the lexicon total.all\n"},
      {"adr_fin_groupe.all",
       "Module etag   2.0     21/04/98 (tagger - english), loadfile : Impossible to find the file of the addresses "
       "of the lexicon compressed adr_fin_groupe.all\n"},
      {"offset_fin_grp.all",
       "Module etag   2.0     21/04/98 (tagger - english), loadfile : Impossible to find the file of the offset of "
       "the lexicon compressed offset_fin_grp.all\n"},
  };
  for (const Case& c : cases) {
    // The files belong to the whole suite, so each one is put back under its name before the next
    // case. The checks in between are EXPECTs, since an ASSERT would leave the test early with the
    // file still away.
    const std::string path = data_dir() + "/" + c.file;
    std::filesystem::rename(path, path + ".away");
    // Without this, a message left by an earlier failed open could satisfy the search below.
    m->te.clear_messages();
    EXPECT_EQ(m->open(), 0) << c.file;
    EXPECT_NE(m->te.messages().find(c.message), std::string::npos) << m->te.messages();
    std::filesystem::rename(path + ".away", path);
  }
}

TEST_F(TagModule, ClearDropsTheBlockAndItsHeldItems) {
  ASSERT_EQ(m->open(), 1);
  m->te.get()->debug = 8;
  m->word("the");
  m->item(SYC_SIL, 1);
  m->word("cat");
  // As many steps as items were fed, with no flush among them, so the block is still unfinished
  // when the clear arrives.
  for (int i = 0; i < 3; ++i) m->stock()->step();
  EXPECT_EQ(m->row().intr(m->member, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_NE(m->te.messages().find("Interruption requete SYC_INT_CLEAR\n"), std::string::npos);
  m->word("dog");
  m->item(SYC_FLUSH);
  m->run();
  // Neither "the", "cat" nor the silence may appear: the output starts with the first word fed
  // after the clear.
  EXPECT_EQ(m->out(), "dog/NN " + kFlush);
}

}  // namespace
