// The seed of the grammatical lexicon from a word list: the inflected forms
// of the source's lemmas that the list holds are added with the lemma's
// bits; other words of the list, and words the source has, are not.
#include <gtest/gtest.h>

#include <string>

#include "cariotta/gramm/lexbuild/bgra_seed.h"

namespace {

TEST(BgraSeed, InflectionsOfNounsAdjectivesAndVerbs) {
  const auto forms = [](const std::string& lemma, int32_t bits) { return bgra_inflections(lemma, bits); };
  EXPECT_EQ(forms("casa", 1).at("casas"), 1);
  EXPECT_EQ(forms("bonito", 4).at("bonitas"), 4);
  EXPECT_EQ(forms("papel", 1).count("pap\xE9is"), 1u);
  EXPECT_EQ(forms("lim\xE3o", 1).count("lim\xF5" "es"), 1u);
  EXPECT_EQ(forms("jardim", 1).count("jardins"), 1u);
  EXPECT_EQ(forms("flor", 1).count("flores"), 1u);
  EXPECT_EQ(forms("portugu\xEAs", 5).at("portuguesas"), 5);
  EXPECT_EQ(forms("cantar", 2).at("cant\xE1vamos"), 2);
  EXPECT_EQ(forms("cantar", 2).at("cantadas"), 6);
  EXPECT_EQ(forms("vender", 2).at("vendesse"), 2);
  EXPECT_EQ(forms("vender", 2).at("vend\xED" "amos"), 2);
  EXPECT_EQ(forms("partir", 2).at("partindo"), 2);
  EXPECT_EQ(forms("de", 256).size(), 0u);
}

TEST(BgraSeed, OnlyListedFormsOfKnownLemmasAreAdded) {
  const std::string source = "casa,noun\ncantar,verb\ncantas,noun,a word of its own\n";
  const std::string list = "casas\ncantamos\ncantas\nxilofone\nCASA\n";
  std::string out;
  std::string error;
  int seeded = 0;
  ASSERT_TRUE(bgra_build_seeded_text(source, list, &out, &error, &seeded)) << error;
  EXPECT_EQ(seeded, 2);
  EXPECT_EQ(out,
            "cantamos 2\n"
            "cantar 2  \n"
            "cantas 1  \n"
            "casa 1    \n"
            "casas 1   \n");
}

}  // namespace
