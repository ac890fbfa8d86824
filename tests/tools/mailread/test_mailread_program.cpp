// The mailread program on the mbox fixture.
#include <gtest/gtest.h>

#include <string>

#include "tests/bench/process.h"

namespace {

// Runs the built mailread program on mail fixtures and checks its exact output and exit status.
// Each call goes through this helper, which sets TZ to UTC so that the printed times do not depend
// on the machine. Output is compared whole, so the order of the items counts as well as their
// text.
kvx::test::ProgramResult mailread(const std::vector<std::string>& args) {
  kvx::test::ProcessSetup setup;
  setup.env = {{"TZ", "UTC"}};
  return kvx::test::run_program(KVX_MAILREAD, args, setup);
}

TEST(MailreadProgram, PrintsTheItemsOfEveryMessage) {
  const auto result = mailread({"-d", KVX_MAIL_DATA_DIR, std::string(KVX_MAIL_FIXTURES) + "/several.mbox"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output,
            "=== message 1 ===\n"
            "1 _SENDER_ 1\nFrom: jane at example dot com.\n"
            "4 _RECEIVER_ 1\nTo: bob at example dot org.\n"
            "3 _SUBJECT_ 0\nAbout: One.\n"  // "one" is English and Polish: no language leads
            "2 _DATE_ 1\nSent: on Monday, the 5/1/2004 at 14:05 GMT..\n"
            "6 _TEXT/STD_ 1\nFirst message.\r\nFrom the archive.\r\n\r\n\n"
            "=== message 2 ===\n"
            "1 _SENDER_ 1\nFrom: bob at example dot org.\n"
            "4 _RECEIVER_ 1\nTo: jane at example dot com.\n"
            "3 _SUBJECT_ 1\nAbout: Two.\n"
            "2 _DATE_ 1\nSent: on Tuesday, the 6/1/2004 at 9:00 GMT..\n"
            "6 _TEXT/STD_ 1\nSecond message.\r\n\n");
}

TEST(MailreadProgram, OptionsReachTheReader) {
  const std::string eml = std::string(KVX_MAIL_FIXTURES) + "/application.eml";
  // Without -u the output is Latin-1, with u-umlaut as the single byte FC; the second run adds -u
  // and gets C3 BC.
  const auto result = mailread({"-d", KVX_MAIL_DATA_DIR, "-l", "4", "-m", "4", "-o", "3", eml});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output,
            "5 _ATTACHMENT_ 4\nDiese Nachtricht beinhaltet ein beigefl\xFCgte Datei : Report Punkt P D F, logo "
            "Punkt gif.\n");
  const auto utf8 = mailread({"-d", KVX_MAIL_DATA_DIR, "-l", "4", "-m", "4", "-o", "1", "-u", eml});
  EXPECT_EQ(utf8.output, "5 _ATTACHMENT_ 4\nDiese Nachtricht beinhaltet ein beigefl\xC3\xBCgte Datei .\n");
}

// Bad arguments exit with 2, even when a file is named; a file that cannot be read exits with 1.
TEST(MailreadProgram, BadUseIsRefused) {
  EXPECT_EQ(mailread({}).exit_status, 2);
  EXPECT_EQ(mailread({"-l", "9", "x.eml"}).exit_status, 2);
  EXPECT_EQ(mailread({"/nonexistent/mail.eml"}).exit_status, 1);
}

}  // namespace
