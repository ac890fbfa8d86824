// Splitting an mbox file and the line ends of mailread's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/mailread/mailread_input.h"

namespace {

// Checks that an mbox is cut at its "From " lines, which are dropped, with one '>' taken off
// quoted ones, and that line ends become CRLF.
TEST(MailreadInput, MboxSplitsAtFromLines) {
  const std::string mbox = "From a Mon\nSubject: 1\n\n>From here\n>>From there\nFrom b Tue\nSubject: 2\n";
  ASSERT_TRUE(is_mbox(mbox));
  const std::vector<std::string> messages = split_mbox(mbox);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Subject: 1\n\nFrom here\n>From there\n");
  EXPECT_EQ(messages[1], "Subject: 2\n");
  EXPECT_FALSE(is_mbox("Subject: x\n"));
}

TEST(MailreadInput, BareLineFeedsBecomeCrLf) {
  // The CRLF after b must not gain a second carriage return.
  EXPECT_EQ(to_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(to_crlf("\n"), "\r\n");
}

}  // namespace
