// The facade: loading, releasing and its stream services.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PARTWALK/quillmail.h"
#include "mail_data_fixture.h"

namespace {

// The array index used when naming files is the language number, so 2 is French and 6 is Italian
// here. configure() just fills info, and nothing is read until a test calls Init.
class QuillMail : public MailDataFixture {
 protected:
  void configure() {
    file(info->lexiconFile[2], "french.lex", "le\nla\n");
    file(info->lexiconFile[6], "italian.lex", "il\n");
    file(info->abbreviationFile[2], "french.abr", "M Monsieur\n");
    file(info->smileyListFile, "smiley.lst", ":-) sourire\n");
  }
};

TEST_F(QuillMail, NewFacadeHoldsNothing) {
  CQuillMail quill;
  // -1 marks a facade that has not been initialised, since 0 is what a successful Init returns.
  EXPECT_EQ(quill.status, -1);
  EXPECT_EQ(quill.lexicons, nullptr);
  EXPECT_EQ(quill.separators.number, 0);
}

TEST_F(QuillMail, PartialLoadStillServesAndIsReleased) {
  configure();
  // Renaming slot 6 after configure() makes the Italian lexicon fail while the French one still
  // loads.
  std::strcpy(info->lexiconFile[6], "missing.lex");
  CQuillMail quill;
  EXPECT_EQ(quill.Init(info.get()), MakeStatus(kStatusLexicon, 6));
  std::istringstream italian("il il il il");
  EXPECT_EQ(quill.StreamTonguepick(italian, ~0UL), 0);  // Italian did not load: never chosen
  std::istringstream french("le la");
  EXPECT_EQ(quill.StreamTonguepick(french, ~0UL), 2);
  // Everything loaded is freed by the destructor (the sanitizer build checks it).
}

TEST_F(QuillMail, SecondInitReplacesTheFirstLoad) {
  configure();
  CQuillMail quill;
  ASSERT_EQ(quill.Init(info.get()), 0);
  // An empty name leaves French out of the second load. If the first load's nodes were kept, the
  // list would hold more than the single Italian node checked below.
  info->lexiconFile[2][0] = '\0';
  ASSERT_EQ(quill.Init(info.get()), 0);
  ASSERT_NE(quill.lexicons, nullptr);
  EXPECT_EQ(quill.lexicons->language, 6);
  EXPECT_EQ(quill.lexicons->next, nullptr);
}

TEST_F(QuillMail, StreamServices) {
  configure();
  CQuillMail quill;
  ASSERT_EQ(quill.Init(info.get()), 0);
  std::istringstream encoded("=?ISO-8859-1?Q?a_b?=");
  std::ostringstream decoded;
  // The result counts the bytes written: in Q encoding "_" stands for a space, so "a_b" decodes to
  // the three characters "a b".
  EXPECT_EQ(quill.StreamDecodeacc(encoded, decoded), 3);
  EXPECT_EQ(decoded.str(), "a b");

  std::istringstream mailbox("<a@b.fr>");
  std::ostringstream spoken;
  EXPECT_EQ(quill.StreamReadMailbox(2, mailbox, spoken), 1);
  EXPECT_EQ(spoken.str(), "a hate b poin  F R");

  std::istringstream body("M Dupont :-)\n");
  std::ostringstream text;
  int count = 0;
  EXPECT_EQ(quill.StreamPagecomb(count, 2, info.get(), body, text), 0);
  EXPECT_EQ(text.str(), "Monsieur Dupont sourire\n");
  // The line written is 8 + 1 + 6 + 1 + 7 = 23 characters before its newline, and the count is one
  // less than the 24 characters in the stream.
  EXPECT_EQ(count, 23);
}

}  // namespace
