// frdict on a small dictionary in FreeDict's dictd text format written by
// the developers: headword lines, the IPA into the notation, categories
// from the part of speech or hunspell, the checked-in and held-out keys
// left out.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/frdict/frdict.h"

namespace {

TEST(Frdict, HeadwordLines) {
  frdict::Entry e;
  ASSERT_TRUE(frdict::parse_line("fenêtre /fənɛtʀ/ <n, fem>", &e));
  EXPECT_EQ(e.headword, "fenêtre");
  EXPECT_EQ(e.ipa, "fənɛtʀ");
  EXPECT_EQ(e.pos, "n, fem");
  ASSERT_TRUE(frdict::parse_line("parler à /paʀlea/", &e));
  EXPECT_EQ(e.headword, "parler à");
  EXPECT_EQ(e.pos, "");
  EXPECT_FALSE(frdict::parse_line("1. cry down, cut up", &e));
  EXPECT_FALSE(frdict::parse_line(" indented /a/ <n>", &e));
  EXPECT_FALSE(frdict::parse_line("mot /mo/ trailing", &e));
}

TEST(Frdict, IpaIntoTheNotation) {
  struct Case {
    const char* ipa;
    const char* notation;  // empty: refused
  };
  const Case cases[] = {
      {"mɛzɔ̃", "MAI\"ZON\""},    {"fənɛtʀ", "FES\"NAI\"TR"},   {"ʃɑ̃bʁ", "CH\"AN\"BR"},
      {"ɥit", "UI\"IT"},          {"bjɛ̃", "BYIN\""},            {"œ̃", "UN\""},
      {"aɲo", "ANY\"AU\""},       {"paʁkiŋ", "PARKING\""},      {"ˈʒø.ne", "JEU\"NEI\""},
      {"panje", "PAN+YEI\""},    {"wɛst", "W+AI\"ST"},        {"wa", "WA"},
                    {"θink", ""},                 {"", ""},
  };
  for (const Case& c : cases) {
    std::string notation, unknown;
    const bool ok = frdict::ipa_to_notation(c.ipa, &notation, &unknown);
    EXPECT_EQ(ok, c.notation[0] != 0) << c.ipa << " " << unknown;
    if (ok) {
      EXPECT_EQ(notation, c.notation) << c.ipa;
    }
  }
  EXPECT_EQ(frdict::notation_bytes("MAI\"ZON\""), 4);
  EXPECT_EQ(frdict::notation_bytes("CH\"AN\"BR"), 4);
}

TEST(Frdict, Categories) {
  EXPECT_EQ(frdict::pos_category("n, fem"), 9);
  EXPECT_EQ(frdict::pos_category("v"), 1);
  EXPECT_EQ(frdict::pos_category("adj"), 18);
  EXPECT_EQ(frdict::pos_category("adv"), 68);
  EXPECT_EQ(frdict::pos_category(""), 0);
  std::istringstream dic("3\nmaison/S.() po:nom is:fem\nmarcher/a0p+() po:v1__t___zz\nrapide/S.() po:adj is:epi\nzut po:interj\n");
  const std::map<std::string, int> categories = frdict::hunspell_categories(dic);
  EXPECT_EQ(categories.at("maison"), 9);
  EXPECT_EQ(categories.at("marcher"), 1);
  EXPECT_EQ(categories.at("rapide"), 18);
  EXPECT_EQ(categories.at("zut"), 7);
}

// An idiom is looked up before its first word: one whose first word the
// project's lexicon reads (hier, a name) is refused, whatever its reading;
// one whose first word the project does not have is imported.
TEST(Frdict, IdiomsNeverOverrideTheProjectsWords) {
  std::istringstream dictionary(
      "hier soir /jeswaʁ/ <adv>\nlast night\n"
      "pomme de terre /pɔmdətɛʁ/ <n, fem>\npotato\n"
      "dupont et fils /dypɔ̃efis/ <n>\nfirm\n");
  std::istringstream lexicon("[lexicon]\nhier YAI\"R 68\n[names]\ndupont DUPON\" 109\n");
  std::istringstream held("");
  const frdict::Conversion c = frdict::convert(dictionary, frdict::source_keys(lexicon), frdict::held_out_words(held), {});
  EXPECT_EQ(c.idioms, (std::vector<std::string>{"pomme de+terre POMDES\"TAI\"RES\" 9"}));
  EXPECT_EQ(c.refused_idioms, 2u);
}

TEST(Frdict, ConversionLeavesTheCheckedInAndHeldOutWordsOut) {
  std::istringstream dictionary(
      "00-database-info /x/\n"
      "This is the header.\n"
      "fenêtre /fənɛtʀ/ <n, fem>\nwindow\n"
      "marcher /maʁʃe/\nwalk\n"
      "maison /mɛzɔ̃/ <n, fem>\nhouse\n"
      "femme /fam/ <n, fem>\nwoman\n"
      "femme de chambre /famdəʃɑ̃bʀ/ <n, fem>\nmaid\n"
      "parler à /paʀlea/\naccost\n"
      "Paris /paʁi/ <n>\ncity\n"
      "think /θink/ <v>\nthink\n"
      "coeur /kœʁ/ <n, masc>\nheart\n"
      "cœur /kœʁ/ <n, masc>\nheart\n"
      "inconnu /ɛ̃kɔny/\nunknown\n"
      "chien /ʃi/ <n, masc>\ndog\n"
      "païen /pajɛ̃/ <adj>\npagan\n"
      "notion /nɔtjɔ̃/ <n, fem>\nnotion\n"
      "question /kɛstjɔ̃/ <n, fem>\nquestion\n"
      "lundi /lydi/ <n, masc>\nMonday\n"
      "nation /nasjɔ̃/ <n, fem>\nnation\n");
  std::istringstream lexicon("[lexicon]\nfemme FAM 9\n[idioms]\nparce que PARSKE 91\n");
  std::istringstream held("# held out\nmaison | M AI\" Z ON\"\n");
  const std::map<std::string, int> hunspell = {{"marcher", 1}};
  const frdict::Conversion c =
      frdict::convert(dictionary, frdict::source_keys(lexicon), frdict::held_out_words(held), hunspell);
  EXPECT_EQ(c.lexicon, (std::vector<std::string>{"fenêtre FES\"NAI\"TRES\" 9", "marcher MARCH\"EI\" 1", "coeur KOE\"R 9", "païen PAYIN\" 18",
                                            "question KAI\"STYON\" 9", "nation NASYON\" 9"}));
  EXPECT_TRUE(c.idioms.empty());  // femme de chambre: femme is the project's
  EXPECT_EQ(c.refused_idioms, 1u);
  EXPECT_EQ(c.read, 18u);  // the header's pseudo-headword counts
  EXPECT_EQ(c.known, 3u);  // maison (held out), femme (checked in), the second cœur
  EXPECT_EQ(c.unknown_sound, 1u);  // θ
  // the header (digits), Paris, parler à and inconnu without category; the
  // dictionary's faults: chien without its nasal, notion's t, lundi without
  // its nasal
  EXPECT_EQ(c.unusable, 7u);
}

}  // namespace
