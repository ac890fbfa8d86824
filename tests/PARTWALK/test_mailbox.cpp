// The mailbox reader of address headers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PARTWALK/addrflow.h"

namespace {

// Calls one of two overloads, told apart by the extra pointer argument, and checks that either
// reports 1 before handing back the reading.
std::string read(const std::string& header, int language = 1, bool older = false) {
  std::istringstream in(header);
  std::ostringstream out;
  const int result = older ? StreamReadMailbox(language, in, out) : StreamReadMailbox(language, nullptr, in, out);
  EXPECT_EQ(result, 1);
  return out.str();
}

struct MailboxCase {
  const char* header;
  int language;
  const char* reading;
};

class Mailbox : public ::testing::TestWithParam<MailboxCase> {};

TEST_P(Mailbox, Reads) { EXPECT_EQ(read(GetParam().header, GetParam().language), GetParam().reading); }

INSTANTIATE_TEST_SUITE_P(
    Headers, Mailbox,
    ::testing::Values(
        MailboxCase{"Jane Doe <jane@example.com>", 1, "Jane Doe "},
        MailboxCase{"<jane@example.com>", 1, "jane at example dot COM"},
        MailboxCase{"jane@example.com (Jane (the) Doe)", 1, "jane at example dot COM "},
        MailboxCase{"a@x.com, b@y.com", 1, "a at x dot COM, "},
        MailboxCase{"=?ISO-8859-1?Q?Ren=E9_Dupont?= <r@x.fr>", 2, "Ren\xE9 Dupont "},
        MailboxCase{"=?ISO-8859-1?q?Ren=E9?= <r@x.fr>", 2, " r hate x poin  F R"},
        MailboxCase{"=?ISO-8859-1?B?Suly9G1l?= <j@x.fr>", 2, "J\xE9r\xF4me "},
        MailboxCase{"<\"john smith\"@example.com>", 1, "john smith at example dot com"},
        MailboxCase{"<\"x y\"@my-host.org>", 8, "x y at my streepje host punt org"},
        MailboxCase{"Jane\r", 1, "Jane"},
        MailboxCase{"\"Doe, Jane\" <j@x.org>", 1, "Doe, Jane "}));

// Both inputs give another result in the newer overload, which speaks a lone address and drops the
// carriage return.
TEST(MailboxOlder, DropsAddressesAndKeepsACarriageReturn) {
  EXPECT_EQ(read("a@x.com", 1, true), "");
  EXPECT_EQ(read("Jane\r", 1, true), "Jane\r");
}

// The address is cut, not discarded: the reading stays under 256 bytes yet still starts with the
// letters of the local part.
TEST(MailboxLong, HugeAddressIsBounded) {
  const std::string address = std::string(10000, 'a') + "@example.com";
  const std::string reading = read(address);
  EXPECT_LT(reading.size(), 256u);
  EXPECT_EQ(reading.substr(0, 10), std::string(10, 'a'));
}

}  // namespace
