// The address normaliser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LEXTOOLS/normaddr.h"
#include "pair_list.h"

namespace {

// Checks how CNormaddr turns mail and web addresses into words that can be spoken. Each table row
// gives a language, an address and its reading, with a small word list shared by the rows. Further
// tests cover truncation to the fixed result size and the rule that decides when a word is spelled
// letter by letter.
struct AddrCase {
  int language;
  const char* address;
  const char* reading;
};

class Normaddr : public ::testing::TestWithParam<AddrCase> {};

TEST_P(Normaddr, Reads) {
  const PairList words{{"gmail", "G mail"}, {"info@korvex.org", "the korvex desk"}, {"www", "W W W"}};
  char result[CNormaddr::kResultSize];
  CNormaddr().normaddr_run(GetParam().language, GetParam().address, result, words.get());
  EXPECT_STREQ(result, GetParam().reading);
}

// Digits depend on the language: "a12b" reads "a 1 2 b" in 1, "a 12 b" in 3 and stays joined in 7.
// The two blanks before a spelled word are the separator's own and the one epelle puts before each
// letter.
INSTANTIATE_TEST_SUITE_P(
    Addresses, Normaddr,
    ::testing::Values(
        AddrCase{1, "jane@example.com", "jane at example dot COM"},
        AddrCase{1, "<jane@example.com>", "jane at example dot COM"},
        AddrCase{2, "jean@exemple.fr", "jean hate exemple poin  F R"},
        AddrCase{1, "a@b.bcdf", "a at b dot  B C D F"},  // no vowel: spelled
        AddrCase{1, "a@b.xyzw", "a at b dot XYZW"},       // Y counts as a vowel
        AddrCase{1, "info@korvex.org", "the korvex desk"},  // the whole address is listed
        AddrCase{1, "bob@gmail.com", "bob at G mail dot COM"},
        AddrCase{1, "bob@localhost", "bob at localhost"},  // no "." : the last word as it is
        AddrCase{8, "an-na@x.nl", "an streepje na at x punt  N L"},
        AddrCase{1, "www.site.com/a2b/index.html", "W W W dot site dot com slash a 2 b slash index dot  H T M L"},
        AddrCase{1, "http://host.org/pub/x1", "http colon  slash  slash host dot ORG slash pub slash x1"},
        AddrCase{1, "a12b@x.com", "a 1 2 b at x dot COM"},
        AddrCase{3, "a12b@x.com", "a 12 b arroba x punto COM"},
        AddrCase{7, "a12b@x.pl", "a12b ma\xB3pa x kropka  P L"},
        AddrCase{0, "a12b_c~d:e@x.com", "a12b_c~d:e@x.COM"},
        AddrCase{99, "a@b.com", "a@b.COM"}));  // an unknown language reads like none

TEST(NormaddrLong, TenKilobyteAddressIsCutToTheResult) {
  const std::string address = std::string(10000, 'a') + "@" + std::string(10, 'b') + ".com";
  // Eight spare bytes filled with "Z" make a write past kResultSize visible.
  char result[CNormaddr::kResultSize + 8];
  std::memset(result, 'Z', sizeof result);
  CNormaddr().normaddr_run(1, address.c_str(), result, nullptr);
  EXPECT_EQ(std::strlen(result), CNormaddr::kResultSize - 1);
  EXPECT_EQ(result[CNormaddr::kResultSize], 'Z');
  // reading() returns the uncut text: 10,000 letters, " at " (4), 10 letters, " dot " (5) and
  // "COM" (3). Only normaddr_run cuts it to the buffer.
  EXPECT_EQ(CNormaddr().reading(1, address.c_str(), nullptr).size(), 10000u + 4 + 10 + 5 + 3);
}

// A word is spelled when it has no vowel, in either case; "y" counts as one, which keeps "sky" and
// "XYZW" whole.
TEST(NormaddrParts, SpellingRules) {
  CNormaddr n;
  EXPECT_TRUE(n.mot_a_epeler("fr"));
  EXPECT_TRUE(n.mot_a_epeler("BCDF"));
  EXPECT_FALSE(n.mot_a_epeler("XYZW"));
  EXPECT_FALSE(n.mot_a_epeler("COM"));
  EXPECT_FALSE(n.mot_a_epeler("sky"));
  std::string out;
  n.epelle("DE", out);
  EXPECT_EQ(out, " D E");
}

}  // namespace
