// The unit scanner as plain calls: the words of a unit token after a
// number, singular or plural, and how many characters of the token it read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arnello/preproc/ippi_scanners.h"
#include "tests/arnello/preproc/reading_expect.h"

namespace {

struct Unit {
  std::string words;  // tokens
  int count;
  int used;
};

Unit unit(const char* token, int singular, const char* before = "") {
  char output[1024];
  std::strcpy(output, before);
  int used = -1;
  const int count = uni_read_unit(output, sizeof output, token, singular, &used, nullptr);
  return Unit{ippi_test::tokens(output), count, used};
}

TEST(IppiUnits, UnitsAfterANumber) {
  const struct {
    const char* token;
    int singular;
    const char* words;
    int count;
    int used;
  } cases[] = {
      {"kg ", 0, "chilogrammi", 1, 2},
      {"kg ", 1, "chilogrammo", 1, 2},
      {"kg,", 0, "chilogrammi", 1, 2},
      {"km/h ", 0, "chilometri all' ora", 3, 4},
      {"m2 ", 0, "metri quadrato", 2, 2},
      {"m\xB3 ", 0, "metri c\xFA" "bico", 2, 2},
      {"m-2 ", 0, "metri alla meno due", 4, 3},
      {"m-\xB2 ", 0, "metri alla meno due", 4, 3},
      {"m4 ", 0, "metri alla quarta", 3, 2},
      {"\xB0" "C ", 0, "gradi celsius", 2, 2},
      {"kWh ", 0, "chilovatt hora", 2, 3},
      {"kwh ", 1, "chilovatt hora", 2, 3},
      {"kmq ", 1, "chilometro quadrato", 2, 3},
      {"mm ", 0, "millimetri", 1, 2},
      {"dam ", 0, "decametri", 1, 3},
      {"N.m ", 0, "newton metro", 2, 3},
      {"HRs ", 0, "ore", 1, 3},
      {"t ", 1, "tonellata metrica", 2, 1},
      {"\xB5s ", 0, "microsecondi", 1, 2},
      {"xyz ", 0, "", 0, 0},
      {"Xm ", 0, "", 0, 0},
      {"m23 ", 0, "", 0, 0},
      {"m0 ", 0, "", 0, 0},
      {"5kg ", 0, "", 0, 0},
      {"kg", 0, "", 0, 0},
      {"", 0, "", 0, 0},
  };
  for (const auto& c : cases) {
    const Unit u = unit(c.token, c.singular);
    EXPECT_EQ(u.words, c.words) << c.token;
    EXPECT_EQ(u.count, c.count) << c.token;
    EXPECT_EQ(u.used, c.used) << c.token;
  }
}

TEST(IppiUnits, NoUnitLeavesTheOutputAsItWas) {
  EXPECT_EQ(unit("kq ", 0, "prima ").words, "prima");
  EXPECT_EQ(unit("kg ", 0, "prima ").words, "prima chilogrammi");
}

TEST(IppiUnits, TheOutputNeverOutgrowsItsCapacity) {
  char output[8] = "";
  int used = 0;
  EXPECT_EQ(uni_read_unit(output, sizeof output, "kg ", 0, &used, nullptr), 0);
  EXPECT_EQ(std::strlen(output), 0u);
  char small[16] = "";
  EXPECT_EQ(uni_read_unit(small, sizeof small, "kg ", 0, &used, nullptr), 1);
  EXPECT_STREQ(small, "chilogrammi ");
}

}  // namespace
