// The body reader and its scanner.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "LEXTOOLS/memstream.h"
#include "LEXTOOLS/pagecomb.h"
#include "PARTWALK/mailinfo.h"
#include "pair_list.h"

namespace {

// Drives CPagecomb over whole mail bodies and compares the text prepared for reading aloud. The
// fixture owns the mail settings and word lists, and read() runs one body through a new reader,
// keeping the returned item type and the character count for the test to inspect. Tests change the
// settings before calling read(), and such a change holds for the later reads of the same test.
class Pagecomb : public ::testing::Test {
 protected:
  Pagecomb() : info(std::make_unique<CMailInfo>()) {
    // The settings are indexed by language, and only 1 and 2 get a quote introduction here, so
    // quoted bodies in the table use language 1.
    std::strcpy(info->quoteIntroduction[1], "\r\nYou wrote :\r\n");
    std::strcpy(info->quoteIntroduction[2], "\r\nVous avez \351crit :\r\n");
    lists[1] = abbreviations.get();
    extensionLists[1] = extensions.get();
  }

  std::string read(const std::string& body, int language = 1) {
    std::istringstream in(body);
    std::ostringstream out;
    // A value the reader would not return, so a test that checks the count also proves that the
    // call set it.
    count = -1;
    result = CPagecomb().StreamPagecomb(language, smileys.get(), lists, empty, extensionLists, nullptr, &separators,
                                        info.get(), count, in, out);
    return out.str();
  }

  std::unique_ptr<CMailInfo> info;
  const PairList smileys{{":-)", "smile"}};
  const PairList abbreviations{{"Dr", "Doctor"}};
  const PairList extensions{{"pdf", "P D F"}};
  s2tList* lists[9] = {};
  s2tList* empty[9] = {};
  s2tList* extensionLists[9] = {};
  Pattern separators{"-=", 3};
  int count = 0;
  int result = 0;
};

struct BodyCase {
  const char* body;
  int language;
  const char* text;
};

// Joins the fixture with the parameter interface, so that table rows and the plain fixture tests
// share read().
class PagecombCases : public Pagecomb, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(PagecombCases, Reads) { EXPECT_EQ(read(GetParam().body, GetParam().language), GetParam().text); }

// The introduction is written once, before the first quoted line, and the answer mark before the
// first line that is not quoted. A listed smiley gives its text, as ":-)" gives "smile", while
// ";-)" gets the general wording between pauses. "8)" is taken as a smiley but "3)" as a list
// number. An impossible date such as "35/12/2001" is dropped, leaving just the full stop.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PagecombCases,
    ::testing::Values(
        BodyCase{"Re: mot", 2, "R\xE9ponse au message au sujet de : mot"},
        BodyCase{"> two words\nplain line\n", 1, "\r\nYou wrote :\r\n two words\n\r\nAnswer :\r\nplain line\n"},
        BodyCase{"> a\n> b\nyes\n", 1, "\r\nYou wrote :\r\n a\n b\n\r\nAnswer :\r\nyes\n"},
        BodyCase{"x ;-) y", 1, "x \\pause{100ms} smiley \\pause{100ms} y"},
        BodyCase{"x :-)\n", 1, "x smile\n"},
        BodyCase{":-) and more", 1, ":-) and more"},  // three symbols and the rest of the line
        BodyCase{"8) ok", 1, "\\pause{100ms} smiley \\pause{100ms} ok"},
        BodyCase{"3) item", 2, " Troisi\xE8mement :  item"},
        BodyCase{"3) item", 4, "3) item"},
        BodyCase{"--------------------\nafter", 1, "\nafter"},
        BodyCase{"31/12/2001", 2, "31 D\351cembre 2001"},
        BodyCase{"35/12/2001.", 2, "."},
        BodyCase{"at 10:00", 2, "at 10 heures"},
        BodyCase{"at 10:05:33", 1, "at 10:5"},
        BodyCase{"see www.example.com now", 1, "see www dot example dot COM now"},
        BodyCase{"mail jane@example.com now", 1, "mail jane at example dot COM NOW"},
        BodyCase{"<mailto:jo@x.org>", 1, "mailto colon jo at x dot ORG"},
        BodyCase{"get report.pdf", 1, "get report dot P D F"},
        BodyCase{"Dr Who", 1, "Doctor Who"},
        BodyCase{"Mon, 5 Jan 2004 14:05", 1, "On Monday, the 5/1/2004, at 14:05.\n"},
        BodyCase{" 5 Jan 2004 14:05", 2, "Lundi, le 5 Janvier 2004, \xE0 14:05.\n"},
        BodyCase{"Date: x", 1, ". Sent :  x"},
        BodyCase{"From: To: Subject: Cc: Organization:", 1,
                 ". From : . To : . Subject :  . Copy to : . Organization : "},
        BodyCase{"[Fwd: note] FW: x", 1, "Forwarded message about : note Forwarded message about : x"}));

TEST_F(Pagecomb, SeparatorCountZeroKeepsTheLine) {
  separators.number = 0;
  EXPECT_EQ(read("--------------------\n"), "--------------------\n");
  // With -1 the whole line goes, including the words after the signs; only its line feed stays.
  separators.number = -1;
  EXPECT_EQ(read("==== keep?\n"), "\n");
}

// The two skipped lines leave their line feeds and no introduction, but the answer mark is still
// written.
TEST_F(Pagecomb, SkippedQuoteEndsAtTheAnswer) {
  info->skipQuotedText = 1;
  EXPECT_EQ(read("> quoted text\n> more\nanswer\nnext\n"), "\n\n\r\nAnswer :\r\nanswer\nnext\n");
}

TEST_F(Pagecomb, ItemTypeWithEditionKeb) {
  EXPECT_EQ(read("Item Type: Task\nDo it."), "Item Type: Task\nDo it.");
  EXPECT_EQ(result, 0);
  // The item type is reported only for exactly this code: before it is set the result is 0, and
  // the longer "KEBX" gives 0 again. The "Item Type" line itself stays in the text.
  std::strcpy(info->editionCode, "KEB");
  read("Item Type: Task\n");
  EXPECT_EQ(result, kItemTask);
  read("Item Type:\tNote\nItem Type: Phone\n");
  EXPECT_EQ(result, kItemPhone);  // the last one seen wins
  std::strcpy(info->editionCode, "KEBX");
  read("Item Type: Appointment\n");
  EXPECT_EQ(result, 0);
}

TEST_F(Pagecomb, CountLeavesOutCopiedLineFeeds) {
  EXPECT_EQ(read("ab\ncd"), "ab\ncd");
  // Five characters are written, but the line feed copied from the input is not counted.
  EXPECT_EQ(count, 4);
}

// A word of 1000 letters meets an eight-byte buffer: the stream holds eight characters and is left
// in the failed state. The call also shows that a null smiley list is accepted.
TEST_F(Pagecomb, FullOutputStopsTheReading) {
  char buffer[8];
  CoolOstrstream out(buffer, sizeof buffer);
  std::istringstream in(std::string(1000, 'w') + " more words");
  int n = 0;
  CPagecomb().StreamPagecomb(1, nullptr, lists, empty, extensionLists, nullptr, &separators, info.get(), n, in, out);
  EXPECT_TRUE(out.fail());
  EXPECT_EQ(out.pcount(), 8);
}

}  // namespace
