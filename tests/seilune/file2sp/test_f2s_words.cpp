// Word transcription of the French analysis: the transcoding of the
// pre-processor's notation, the transformation rules, the project's
// letter-to-sound rules over a words table, and the builder's checks of
// the rule source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_numbers.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_transcribe.h"
#include "seilune/file2sp/f2s_wordtables.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmsource.h"
#include "tests/bench/engine_bench.h"
#include "tests/seilune/file2sp/f2s_task.h"

// Declared outside the unnamed namespace on purpose: inside it the name would have internal
// linkage and would not refer to the table defined elsewhere.
extern const unsigned char ucs_table_cp1252_to_cp437[256];

namespace {

using kvx::test::F2sNotation;

// Two forms of the same helper: raw phoneme bytes with a count, as TranscodePhonetic returns them,
// and a string whose first byte is its length, as workText is.
std::string notation(const uint8_t* bytes, int n) { return F2sNotation(bytes, n); }
std::string notation(const PStr* s) { return F2sNotation(s); }

TEST(F2sTranscode, TheNotationGivesItsPhonemes) {
  struct Case {
    const char* text;
    const char* phonemes;
    int count;
  };
  // A quote belongs to the letters before it, so ON" is one phoneme. One symbol may give two
  // phonemes, as OI" gives W A, and letters that form no symbol give nothing, as in xyz"Q. The +
  // only separates and is not counted: NY"+ is one phoneme.
  const Case cases[] = {
      {"BON\"JOU\"R", "B ON\" J OU\" R", 5},
      {"OI\"", "W A", 2},
      {"WA", "W A", 2},
      {"C", "", 0},
      {"CH\"AT", "CH\" A T", 3},
      {"NG", "NY\"", 1},  // NG without a quote still gives ng (here NY" is its notation: {B9} below)
      {"ES\"EU\"EI\"E", "ES\" EU\" EI\" E", 4},
      {"UR\"A", "U A", 2},
      {"UI\"UN\"U", "UI\" UN\" U", 3},
      {"GL\"ZL\"TL\"", "GL\" ZL\" TL\"", 3},
      {"NL\"NY\"NX\"", "NL\" NY\" N", 3},
      {"A.B", "A . B", 3},
      // the join mark keeps apart what written together reads as one
      {"PAN+YEI\"", "P A N Y EI\"", 5},
      {"SAN+GL\"", "S A N GL\"", 4},
      {"W+AI\"ST", "W AI\" S T", 4},
      {"NY\"+", "NY\"", 1},
      {"xyz\"Q", "", 0},
  };
  for (const Case& c : cases) {
    uint8_t out[F2S_PSTR_SIZE];
    const int n = TranscodePhonetic(out, c.text);
    EXPECT_EQ(n, c.count) << c.text;
    // This row is compared as a byte, because the notation printed for 0xB9 is NY" and not the NG
    // that was written.
    if (std::string(c.text) == "NG") {
      EXPECT_EQ(out[0], 0xB9);
      continue;
    }
    EXPECT_EQ(notation(out, n), c.phonemes) << c.text;
  }
  std::string many;
  // 300 times two phonemes would be 600. The output stops at 254, so the count always fits the
  // single length byte that rule() below stores it in.
  for (int i = 0; i < 300; ++i) many += "OI\"";
  uint8_t out[F2S_PSTR_SIZE];
  EXPECT_EQ(TranscodePhonetic(out, many.c_str()), 254);
}

// A word (UTF-8) in the code of the analysis' word texts: code page 437,
// the c cedilla at 0x80.
std::string word_code(const std::string& utf8) {
  std::string word = kvx::test::Cp1252(utf8);
  for (char& ch : word) {
    // The cast to unsigned char is needed because accented letters may be negative as char and
    // would index before the table.
    ch = static_cast<char>(ucs_table_cp1252_to_cp437[static_cast<unsigned char>(ch)]);
    // In garçon the ç is 0xE7 in code page 1252 and 0x87 in 437, and the analysis expects 0x80.
    // Without this step words with ç would miss their rules and lexicon entries.
    if (ch == '\x87') ch = '\x80';
  }
  return word;
}

// A file2sp task on the project's tables.
class F2sWords : public kvx::test::F2sTask {
 protected:
  // The transcription of one word (UTF-8) alone in a sentence.
  std::string transcribe(const std::string& utf8, int flags = 0) {
    const std::string word = word_code(utf8);
    F2sContext* c = context_;
    // The context is shared by all the words of a test, so whatever an earlier word may have left
    // is reset here: the position, the class of a preceding number and the work text. stemStart
    // counts from 1, as byte 0 of workText is the length.
    c->wordCount = 1;
    c->curWord = 0;
    c->stemStart = 1;
    c->prevNumberClass = 0;
    c->workText[0] = 0;
    F2sWord& w = c->words[0];
    PStrFromC(w.text, sizeof w.text, word.c_str());
    w.category = 0;
    // Callers pass 0x40 for a word that had a capital. The text itself is always given in small
    // letters here, so the flag is the only sign of a proper name.
    w.flags = static_cast<uint16_t>(flags);
    // The result comes back through the context: the phonemes in workText, the category in
    // words[0], where some tests read it after this call.
    F2sTranscribeWord(chain_->engine(), c, nullptr);
    return notation(c->workText);
  }

  // Runs one transformation rule on a phoneme string given in the notation.
  std::string rule(void (*r)(SycProcess*, F2sContext*), const char* phonemes, int stem = 1) {
    uint8_t bytes[F2S_PSTR_SIZE];
    const int n = TranscodePhonetic(bytes, phonemes);
    // TranscodePhonetic gives at most 254 phonemes, so the count fits in the length byte. The rule
    // then changes workText in place and may shorten or lengthen it.
    context_->workText[0] = static_cast<uint8_t>(n);
    std::memcpy(context_->workText + 1, bytes, static_cast<size_t>(n));
    context_->stemStart = stem;
    r(chain_->engine(), context_);
    return notation(context_->workText);
  }

};

TEST_F(F2sWords, TransformationRules) {
  EXPECT_EQ(rule(TransformRule1, "AES\"ES\""), "A ES\"");        // the first of two after a vowel goes
  EXPECT_EQ(rule(TransformRule1, "TES\""), "T ES\"");            // after a consonant it stays
  EXPECT_EQ(rule(TransformRule2_3, "OU\"I"), "W I");             // ou before a vowel
  // The string is three phonemes, P, OU" and I. With the stem starting at 3 the OU" at position 2
  // lies before it, so it does not become W as it does in the line above.
  EXPECT_EQ(rule(TransformRule2_3, "POU\"I", 3), "P OU\" I");    // before the stem: left
  EXPECT_EQ(rule(TransformRule6, "PIA"), "P Y A");               // i before a vowel
  EXPECT_EQ(rule(TransformRule6, "PLIEI\""), "P L I Y EI\"");    // after plosive and liquid: i stays, j follows
  EXPECT_EQ(rule(TransformRule7, "PEI\"RES\""), "P AI\" R ES\"");  // closed syllable at the end
  EXPECT_EQ(rule(TransformRule9, "AI\"TI"), "EI\" T I");           // open syllable, closed vowel after
  // The pair of lines shows what decides: the vowel of the next syllable. The same contrast
  // returns in whole words below, saisir with EI" and saison with AI".
  EXPECT_EQ(rule(TransformRule9, "AI\"ZON\""), "AI\" Z ON\"");     // an open or nasal vowel after: open
  // Of two adjacent backslashes one run removes the first.
  const PStr marked[5] = {4, 'a', '\\', '\\', 'b'};
  // The bytes are written directly instead of through rule(), since a backslash has no symbol in
  // the notation. For the same reason it is printed as {5C} in the result.
  PStrCopy(context_->workText, marked);
  context_->stemStart = 1;
  TransformRule11(chain_->engine(), context_);
  EXPECT_EQ(notation(context_->workText), "A {5C} B");
}

TEST_F(F2sWords, TheProjectsLetterToSoundRules) {
  struct Case {
    const char* word;
    const char* phonemes;
  };
  // Every rule group, the digraphs, nasals and their denasal contexts, e
  // in its positions, c and g before e i y, ill, mute h, silent and
  // sounded finals, -tion, -um, -emment (words in UTF-8). The words the
  // rules miss (femme, pays, ville ...) belong to the word lexicon.
  const Case cases[] = {
      {"bonjour", "B ON\" J OU\" R"},
      {"12", "D OU\" Z ES\""},  // a number
      {"année", "A N EI\""},
      {"parking", "P A R K I NG\""},
      {"boîte", "B W A T ES\""},
      {"rue", "R U"},
      {"vie", "V I"},
      {"chienne", "CH\" Y AI\" N ES\""},
      {"acquérir", "A K EI\" R I R"},
      {"maître", "M AI\" T R ES\""},
      {"monde", "M ON\" D ES\""},
      {"chat", "CH\" A"},
      {"eau", "AU\""},
      {"beaucoup", "B AU\" K OU\""},
      {"parler", "P A R L EI\""},
      {"chanter", "CH\" AN\" T EI\""},
      {"gare", "G A R ES\""},
      {"girafe", "J I R A F ES\""},
      {"guerre", "G AI\" R ES\""},
      {"ceci", "S ES\" S I"},  // the lexicon's
      {"garçon", "G A R S ON\""},
      {"oiseau", "W A Z AU\""},
      {"loin", "L W IN\""},
      {"pain", "P IN\""},
      {"faim", "F IN\""},
      {"bien", "B Y IN\""},
      {"chien", "CH\" Y IN\""},
      {"rien", "R Y IN\""},
      {"fille", "F I Y ES\""},
      {"travail", "T R A V A Y"},
      {"soleil", "S O L AI\" Y"},
      {"vent", "V AN\""},
      {"lent", "L AN\""},
      {"petit", "P ES\" T I"},
      {"table", "T A B L ES\""},
      {"porte", "P O R T ES\""},
      {"rose", "R AU\" Z ES\""},
      {"chose", "CH\" AU\" Z ES\""},
      {"gros", "G R AU\""},
      {"mot", "M AU\""},
      {"vélo", "V EI\" L AU\""},
      {"peur", "P OE\" R"},
      {"fleur", "F L OE\" R"},
      {"deux", "D EU\""},
      {"heureux", "OE\" R EU\""},
      {"veuve", "V OE\" V ES\""},
      {"feu", "F EU\""},
      {"coeur", "K OE\" R"},
      {"soeur", "S OE\" R"},
      {"nation", "N A S Y ON\""},
      {"photo", "F O T AU\""},
      {"philosophie", "F I L O Z O F I"},
      {"thé", "T EI\""},
      {"théâtre", "T EI\" A T R ES\""},
      {"science", "S Y AN\" S ES\""},
      {"école", "EI\" K O L ES\""},
      {"élève", "EI\" L AI\" V ES\""},
      {"fête", "F AI\" T ES\""},
      {"naïf", "N A I F"},
      {"île", "I L ES\""},
      {"hôtel", "AU\" T AI\" L"},
      {"août", "OU\" T"},  // the lexicon's
      {"goût", "G OU\""},
      {"agneau", "A NY\" AU\""},
      {"montagne", "M ON\" T A NY\" ES\""},
      {"champagne", "CH\" AN\" P A NY\" ES\""},
      {"paille", "P A Y ES\""},
      {"bouteille", "B OU\" T AI\" Y ES\""},
      {"oui", "W I"},
      {"nuit", "N UI\" I"},
      {"lui", "L UI\" I"},
      {"payer", "P AI\" Y EI\""},
      {"voyage", "V W A Y A J ES\""},
      {"royal", "R W A Y A L"},
      {"album", "A L B O M"},
      {"un", "UN\""},
      {"brun", "B R UN\""},
      {"lundi", "L UN\" D I"},
      {"humble", "UN\" B L ES\""},
      {"sympathique", "S IN\" P A T I K ES\""},
      {"rythme", "R I T M ES\""},
      {"ski", "S K I"},
      {"kilo", "K I L AU\""},
      {"zéro", "Z EI\" R AU\""},
      {"gaz", "G A Z"},
      {"nez", "N EI\""},
      {"assez", "A S EI\""},
      {"chez", "CH\" EI\""},
      {"prudemment", "P R U D A M AN\""},
      {"évidemment", "EI\" V I D A M AN\""},
      {"ardemment", "A R D A M AN\""},
      {"exemple", "EI\" G Z AN\" P L ES\""},
      {"taxi", "T A K S I"},
      {"luxe", "L U K S ES\""},
      {"prix", "P R I"},
      {"choix", "CH\" W A"},
      {"doux", "D OU\""},
      {"aux", "AU\""},
      {"yeux", "Y EU\""},
      {"homme", "O M ES\""},
      {"habit", "A B I"},
      {"heure", "OE\" R ES\""},
      {"huile", "UI\" I L ES\""},
      {"chrétien", "K R EI\" T Y IN\""},
      {"chlore", "K L O R ES\""},
      {"accent", "A K S AN\""},
      {"accident", "A K S I D AN\""},
      {"succès", "S U K S AI\""},
  };
  // No flags are passed, so no word here counts as capitalised and the proper names of the lexicon
  // stay out of play.
  for (const Case& c : cases) EXPECT_EQ(transcribe(c.word), c.phonemes) << c.word;
}

TEST_F(F2sWords, MoreWordsOverTheRulesTheLexiconAndTheWordFamilies) {
  struct Case {
    const char* word;
    const char* phonemes;
  };
  // u and i gliding before a vowel (not after a plosive and a liquid), an
  // open e closed by a closed vowel after it, h aspiré, sounded and silent
  // finals, ti read si, -tion before a vowel, the roots, prefixes and
  // lexicon rows that the rules alone would read wrong.
  const Case cases[] = {
      {"nuée", "N UI\" EI\""},
      {"tuer", "T UI\" EI\""},
      {"muet", "M UI\" AI\""},
      {"suave", "S UI\" A V ES\""},
      {"plier", "P L I Y EI\""},
      {"crier", "K R I Y EI\""},
      {"ouvrier", "OU\" V R I Y EI\""},
      {"tablier", "T A B L I Y EI\""},
      {"panier", "P A N Y EI\""},
      {"aimable", "AI\" M A B L ES\""},
      {"laisser", "L EI\" S EI\""},
      {"baisser", "B EI\" S EI\""},
      {"saison", "S AI\" Z ON\""},
      {"saisir", "S EI\" Z I R"},
      {"aimant", "AI\" M AN\""},
      {"pêcheur", "P AI\" CH\" OE\" R"},
      {"hachis", ". A CH\" I"},
      {"hagard", ". A G A R"},
      {"haillon", ". A Y ON\""},
      {"hanter", ". AN\" T EI\""},
      {"harceler", ". A R S ES\" L EI\""},
      {"hautain", ". AU\" T IN\""},
      {"hisser", ". I S EI\""},
      {"hocher", ". O CH\" EI\""},
      {"honteux", ". ON\" T EU\""},
      {"houblon", ". OU\" B L ON\""},
      {"huer", ". UI\" EI\""},
      {"harmonie", "A R M O N I"},
      {"haleine", "A L AI\" N ES\""},
      {"habiter", "A B I T EI\""},
      {"horizon", "O R I Z ON\""},
      {"direct", "D I R AI\" K T"},
      {"exact", "EI\" G Z A K T"},
      {"suspect", "S U S P AI\""},
      {"technologie", "T AI\" K N O L O J I"},
      {"index", "IN\" D AI\" K S"},
      {"thorax", "T O R A K S"},
      {"démocratie", "D EI\" M O K R A S I"},
      {"diplomatie", "D I P L O M A S I"},
      {"essentiel", "EI\" S AN\" S Y AI\" L"},
      {"initial", "I N I S Y A L"},
      {"ambitieux", "AN\" B I S Y EU\""},
      {"patience", "P A S Y AN\" S ES\""},
      {"national", "N A S Y O N A L"},
      {"questionner", "K AI\" S T Y O N EI\""},
      {"veuf", "V OE\" F"},
      {"seul", "S OE\" L"},
      {"tilleul", "T I Y OE\" L"},
      {"emmener", "AN\" M ES\" N EI\""},
      {"gnome", "G N AU\" M ES\""},
      {"ghetto", "G EI\" T AU\""},
      {"ver", "V AI\" R"},
      {"zoo", "Z AU\""},
      {"alcool", "A L K O L"},
      {"noël", "N O AI\" L"},
      {"compter", "K ON\" T EI\""},
      {"prompt", "P R ON\""},
      {"atome", "A T AU\" M ES\""},
      {"test", "T AI\" S T"},
      {"ouest", "W AI\" S T"},
      {"aiguë", "EI\" G U"},
      {"wagon", "V A G ON\""},
      {"seconder", "S ES\" G ON\" D EI\""},
      {"faisable", "F ES\" Z A B L ES\""},
      {"aquarelle", "A K W A R AI\" L ES\""},
      {"équatorial", "EI\" K W A T O R Y A L"},
      {"orchestral", "O R K AI\" S T R A L"},
      {"choriste", "K O R I S T ES\""},
      {"psychose", "P S I K AU\" Z ES\""},
      {"échographie", "EI\" K O G R A F I"},
      {"chaotique", "K A O T I K ES\""},
      {"baptiser", "B A T I Z EI\""},
      {"dompteur", "D ON\" T OE\" R"},
      {"milliard", "M I L Y A R"},
      {"millionnaire", "M I L Y O N AI\" R ES\""},
      {"villa", "V I L A"},
      {"oeillet", "OE\" Y AI\""},
      {"footing", "F OU\" T I NG\""},
      {"asthmatique", "A S M A T I K ES\""},
      {"eczéma", "AI\" G Z EI\" M A"},
      {"ressentiment", "R ES\" S AN\" T I M AN\""},
      {"transaction", "T R AN\" Z A K S Y ON\""},
      {"transport", "T R AN\" S P O R"},
      {"entresol", "AN\" T R ES\" S O L"},
      {"autoroute", "AU\" T O R OU\" T ES\""},
      {"vraisemblable", "V R AI\" S AN\" B L A B L ES\""},
      {"bienvenue", "B Y IN\" V ES\" N U"},
      {"télésiège", "T EI\" L EI\" S Y AI\" J ES\""},
      {"microscope", "M I K R AU\" S K O P ES\""},
      {"supermarché", "S U P AI\" R M A R CH\" EI\""},
      {"international", "IN\" T AI\" R N A S Y O N A L"},
      {"soussigné", "S OU\" S I NY\" EI\""},
      {"aéroport", "A EI\" R O P O R"},
      {"disent", "D I Z"},
      {"tiennent", "T Y AI\" N"},
      {"tient", "T Y IN\""},
      {"finissent", "F I N I S"},
      {"sud", "S U D"},
      {"net", "N AI\" T"},
      {"cap", "K A P"},
      {"atlas", "A T L A S"},
      {"bonus", "B AU\" N U S"},
      {"cancer", "K AN\" S AI\" R"},
      {"lynx", "L IN\" K S"},
      {"citoyen", "S I T W A Y IN\""},
      {"européen", "EU\" R O P EI\" IN\""},
      {"ennemi", "AI\" N M I"},
      {"solennel", "S O L A N AI\" L"},
      {"paysan", "P EI\" I Z AN\""},
      {"abbaye", "A B EI\" I"},
      {"printanier", "P R IN\" T A N Y EI\""},
      {"absent", "A P S AN\""},
      {"obtenir", "O P T ES\" N I R"},
      {"exciter", "AI\" K S I T EI\""},
      {"excès", "AI\" K S AI\""},
      {"jeun", "J UN\""},
      {"heaume", ". AU\" M ES\""},
      {"hussard", ". U S A R"},
  };
  // EXPECT lets the loop go on after a wrong word, so one run shows everything a changed rule or
  // root has altered, with the word itself in the message.
  for (const Case& c : cases) EXPECT_EQ(transcribe(c.word), c.phonemes) << c.word;
}

TEST_F(F2sWords, SpellingsPrefixesRootsAndEndings) {
  struct Case {
    const char* word;
    const char* phonemes;
  };
  // The rules of the spellings below (closed e before a doubled consonant
  // at a word's start, open eu, -en, ill-, co- and des-, uy, uill, tch ...),
  // prefixes that keep an s unvoiced or a mute h out, roots that respell a
  // word family and endings that respell the end of a word.
  const Case cases[] = {
      {"effet", "EI\" F AI\""},
      {"errer", "EI\" R EI\""},
      {"enivrer", "AN\" N I V R EI\""},
      {"poney", "P O N AI\""},
      {"seule", "S OE\" L ES\""},
      {"meuble", "M OE\" B L ES\""},
      {"fleuve", "F L OE\" V ES\""},
      {"totem", "T O T AI\" M"},
      {"gluten", "G L U T AI\" N"},
      {"naviguant", "N A V I G AN\""},
      {"illusion", "I L U Z Y ON\""},
      {"voeu", "V EU\""},
      {"poing", "P W IN\""},
      {"fenouil", "F ES\" N OU\" Y"},
      {"ajonc", "A J ON\""},
      {"plomb", "P L ON\""},
      {"match", "M A T CH\""},
      {"fuyant", "F UI\" I Y AN\""},
      {"cuillère", "K UI\" I Y AI\" R ES\""},
      {"mitoyen", "M I T W A Y IN\""},
      {"choléra", "K O L EI\" R A"},
      {"coordonner", "K O O R D O N EI\""},
      {"dessécher", "D EI\" S EI\" CH\" EI\""},
      {"descente", "D EI\" S AN\" T ES\""},
      {"regret", "R ES\" G R AI\""},
      {"mangeur", "M AN\" J OE\" R"},
      {"ambiguïté", "AN\" B I G UI\" I T EI\""},
      {"déshabiller", "D EI\" Z A B I Y EI\""},
      {"antisocial", "AN\" T I S O S Y A L"},
      {"antiquaire", "AN\" T I K AI\" R ES\""},
      {"uniforme", "U N I F O R M ES\""},
      {"archipel", "A R CH\" I P AI\" L"},
      {"omnivore", "O M N I V O R ES\""},
      {"aiguiller", "AI\" G UI\" I Y EI\""},
      {"tournesol", "T OU\" R N ES\" S O L"},
      {"asymétrie", "A S I M EI\" T R I"},
      {"quadrupède", "K W A D R U P AI\" D ES\""},
      {"impatient", "IN\" P A S Y AN\""},
      {"eucalyptus", "EU\" K A L I P T U S"},
      {"vingtaine", "V IN\" T AI\" N ES\""},
      {"asseoir", "A S W A R"},
      {"quartz", "K W A R T S"},
      {"initiative", "I N I S Y A T I V ES\""},
      {"chiendent", "CH\" Y IN\" D AN\""},
      {"mexicain", "M AI\" K S I K IN\""},
      {"interrompre", "IN\" T AI\" R ON\" P R ES\""},
      {"gigantesque", "J I G AN\" T AI\" S K ES\""},
      {"antique", "AN\" T I K ES\""},
      {"psychologue", "P S I K O L O G ES\""},
      {"échouer", "EI\" CH\" W EI\""},
      {"trahir", "T R A I R"},
      {"chenille", "CH\" ES\" N I Y ES\""},
      {"stagner", "S T A G N EI\""},
      {"subsister", "S U B Z I S T EI\""},
      {"autochtone", "AU\" T O K T O N ES\""},
      {"zoom", "Z OU\" M"},
      {"cocktail", "K O K T AI\" L"},
      {"sangsue", "S AN\" S U"},
      {"gentilhomme", "J AN\" T I Y O M ES\""},
      {"almanach", "A L M A N A"},
      {"acupuncture", "A K U P ON\" K T U R ES\""},
      {"leader", "L I D OE\" R"},
      {"show", "CH\" AU\""},
      {"univers", "U N I V AI\" R"},
      {"tiers", "T Y AI\" R"},
      {"soustraire", "S OU\" S T R AI\" R ES\""},
      {"recherche", "R ES\" CH\" AI\" R CH\" ES\""},
      {"croient", "K R W A"},
  };
  // These words share roots, prefixes and endings with many others, so a row that fails after a
  // table edit usually stands for a family and not for one spelling.
  for (const Case& c : cases) EXPECT_EQ(transcribe(c.word), c.phonemes) << c.word;
}

TEST_F(F2sWords, TheTextPassesKeysTheExceptionsAndTheNames) {
  struct Case {
    const char* word;
    int flags;
    const char* phonemes;
  };
  // The respelled keys that the tagger and the text passes write, words
  // the rules would read wrong, and proper names (with their capital).
  const Case cases[] = {
      {"liy", 0, "L"},
      {"kiy", 0, "K"},
      {"lorsk", 0, "L O R S K"},
      {"puisk", 0, "P UI\" I S K"},
      {"jusk", 0, "J U S K"},
      {"quoik", 0, "K W A K"},
      {"sil", 0, "S I L"},
      {"aujourdui", 0, "AU\" J OU\" R D UI\" I"},
      {"ptit", 0, "P T I"},
      {"xje", 0, "J ES\""},
      {"xce", 0, "S ES\""},
      {"hhhashs", 0, "OE\" R"},
      {"heurres", 0, "OE\" R"},
      {"trèdunion", 0, "T R AI\" D U N I Y ON\""},
      {"poin", 0, "P W IN\""},
      {"parihest", 0, "P A R I AI\" S T"},
      {"zxo", 0, "AU\""},
      {"bixwz", 0, "B Y IN\""},
      {"multipliépar", 0, "M U L T I P L I Y EI\" P A R"},
      {"cinkk", 0, "S IN\" K"},
      {"diss", 0, "D I S"},
      {"premiaire", 0, "P R ES\" M Y AI\" R"},
      {"dessambre", 0, "D EI\" S AN\" B R"},
      {"nowzrd", 0, "N O R"},
      {"ewzst", 0, "AI\" S T"},
      {"suwzd", 0, "S U D"},
      {"myzr", 0, "M ES\" S Y EU\""},
      {"estce", 0, "AI\" S"},
      {"peutetre", 0, "P EU\" T AI\" T R"},
      {"bienetre", 0, "B Y IN\" N AI\" T R"},
      {"moimem", 0, "M W A M AI\" M"},
      {"blocnotes", 0, "B L O K N O T"},
      {"plateforme", 0, "P L A T F O R M"},
      {"gardecote", 0, "G A R D ES\" K AU\" T"},
      {"aujourdhui", 0, "AU\" J OU\" R D UI\" I"},
      {"presk", 0, "P R AI\" S K"},
      {"serions", 0, "S ES\" R Y ON\""},
      {"eurent", 0, "U R"},
      {"aurions", 0, "AU\" R Y ON\""},
      {"disent", 0, "D I Z"},
      {"connaissent", 0, "K O N AI\" S"},
      {"regardent", 0, "R ES\" G A R D"},
      {"travaillent", 0, "T R A V A Y"},
      {"commencent", 0, "K O M AN\" S"},
      {"écrivent", 0, "EI\" K R I V"},
      {"appellent", 0, "A P AI\" L"},
      {"préfèrent", 0, "P R EI\" F AI\" R"},
      {"reviennent", 0, "R ES\" V Y AI\" N"},
      {"obtient", 0, "O B T Y IN\""},
      {"souvient", 0, "S OU\" V Y IN\""},
      {"abdomen", 0, "A B D O M AI\" N"},
      {"spécimen", 0, "S P EI\" S I M AI\" N"},
      {"agenda", 0, "A J IN\" D A"},
      {"tandem", 0, "T AN\" D AI\" M"},
      {"item", 0, "I T AI\" M"},
      {"méditerranéen", 0, "M EI\" D I T AI\" R A N EI\" IN\""},
      {"stand", 0, "S T AN\" D"},
      {"yacht", 0, "Y O T"},
      {"granit", 0, "G R A N I T"},
      {"transit", 0, "T R AN\" Z I T"},
      {"ketchup", 0, "K AI\" T CH\" OE\" P"},
      {"papyrus", 0, "P A P I R U S"},
      {"consensus", 0, "K ON\" S IN\" S U S"},
      {"rhinocéros", 0, "R I N O S EI\" R O S"},
      {"cosmos", 0, "K O S M O S"},
      {"moeurs", 0, "M OE\" R S"},
      {"revolver", 0, "R EI\" V O L V AI\" R"},
      {"cuiller", 0, "K UI\" I Y AI\" R"},
      {"sphinx", 0, "S F IN\" K S"},
      {"caoutchouc", 0, "K AU\" T CH\" OU\""},
      {"escroc", 0, "AI\" S K R AU\""},
      {"nombril", 0, "N ON\" B R I"},
      {"pouls", 0, "P OU\""},
      {"cerf", 0, "S AI\" R"},
      {"taon", 0, "T AN\""},
      {"chaos", 0, "K AU\""},
      {"choeur", 0, "K OE\" R"},
      {"psychiatre", 0, "P S I K Y A T R"},
      {"quatuor", 0, "K W A T UI\" O R"},
      {"jaguar", 0, "J A G W A R"},
      {"linguistique", 0, "L IN\" G UI\" I S T I K"},
      {"diagnostic", 0, "D Y A G N O S T I K"},
      {"condamnation", 0, "K ON\" D A N A S Y ON\""},
      {"sculpture", 0, "S K U L T U R"},
      {"quotient", 0, "K O S Y AN\""},
      {"tranquillité", 0, "T R AN\" K I L I T EI\""},
      {"ennuyeux", 0, "AN\" N UI\" I Y EU\""},
      {"ressource", 0, "R ES\" S OU\" R S"},
      {"faisaient", 0, "F ES\" Z AI\""},
      {"gageure", 0, "G A J U R"},
      {"asthme", 0, "A S M"},
      {"moelleux", 0, "M W A L EU\""},
      {"quiconque", 0, "K I K ON\" K"},
      {"néanmoins", 0, "N EI\" AN\" M W IN\""},
      {"davantage", 0, "D A V AN\" T A J"},
      {"celle-là", 0, "S AI\" L L A"},
      {"auxquels", 0, "AU\" K AI\" L"},
      {"toulouse", 0x40, "T OU\" L OU\" Z"},
      {"strasbourg", 0x40, "S T R A Z B OU\" R"},
      {"montpellier", 0x40, "M ON\" P ES\" L Y EI\""},
      {"besançon", 0x40, "B ES\" Z AN\" S ON\""},
      {"bruxelles", 0x40, "B R U S AI\" L"},
      {"auxerre", 0x40, "AU\" S AI\" R"},
      {"chamonix", 0x40, "CH\" A M O N I"},
      {"bayonne", 0x40, "B A Y O N"},
      {"genève", 0x40, "J ES\" N AI\" V"},
      {"québec", 0x40, "K EI\" B AI\" K"},
      {"bourgogne", 0x40, "B OU\" R G O NY\""},
      {"pyrénées", 0x40, "P I R EI\" N EI\""},
      {"guillaume", 0x40, "G I Y AU\" M"},
      {"françois", 0x40, "F R AN\" S W A"},
      {"raphaël", 0x40, "R A F A AI\" L"},
      {"baudelaire", 0x40, "B AU\" D ES\" L AI\" R"},
      // capitalised names as the tagger respells them (Lot, Condom, Marc, Suez)
      {"lwzot", 0x40, "L O T"},
      {"cywzondom", 0x40, "K ON\" D ON\""},
      {"mwzarc", 0x40, "M A R K"},
      {"swzuez", 0x40, "S UI\" AI\" Z"},
  };
  // The flags differ between rows: 0x40 marks the proper names, which are looked up as names only
  // when the word had a capital, as the two metz cases further down show.
  for (const Case& c : cases) EXPECT_EQ(transcribe(c.word, c.flags), c.phonemes) << c.word;
}

TEST_F(F2sWords, EndingsGiveACategoryAndIdiomsStayWithinTheirKey) {
  struct Case {
    const char* word;
    int category;
  };
  // 0 means that no category was found, as for maison and lapin. Adverbs in -ment give 68, the
  // verb forms 1 and the adjectives actif and heureux 18.
  const Case cases[] = {{"nationalité", 146},   {"organiser", 1},    {"actif", 18},          {"heureux", 18},
                        {"maison", 0},          {"finissaient", 1},  {"naturellement", 68},  {"lapin", 0},
                        {"prochainement", 68},  {"parlerons", 1},    {"frappent", 1}};
  for (const Case& c : cases) {
    // The returned phonemes are ignored. transcribe() sets the category to 0 before it starts, so
    // the value read next was written by this call.
    transcribe(c.word);
    EXPECT_EQ(context_->words[0].category, c.category) << c.word;
  }
  // "bien" opens idioms (bien que, bien sûr ...); followed by another word
  // it is the lexicon's word, never the idiom of a later key.
  F2sContext* c = context_;
  const char* const words[] = {"bien", "il"};
  // transcribe() cannot be used here, since it always makes a sentence of one word and an idiom
  // can only be tried with a following word present.
  c->wordCount = 2;
  for (int w = 0; w < 2; ++w) {
    PStrFromC(c->words[w].text, sizeof c->words[w].text, words[w]);
    c->words[w].category = 0;
    c->words[w].flags = 0;
  }
  c->curWord = 0;
  c->stemStart = 1;
  c->workText[0] = 0;
  F2sTranscribeWord(chain_->engine(), c, nullptr);
  EXPECT_EQ(notation(c->workText), "B Y IN\"");
  // curWord would have moved on if an idiom had taken "il" as well.
  EXPECT_EQ(c->curWord, 0);
}

// The file is read from the source tree, so the tests see the current tables without an install
// step. Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
// which is why the builder test below checks its rules before using them.
std::string data_file(const std::string& name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/seilune/file2sp/data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The project's sources with the given rules (and its lexicons, which a
// dump does not write back, unless left out).
std::vector<std::pair<std::string, std::string>> project_sources(const std::string& rules, bool lexicons = true) {
  // The rules come as a parameter so that a test can hand in an edited copy, while the remaining
  // sources are read from the project. Each text travels with its file name.
  std::vector<std::pair<std::string, std::string>> sources;
  for (const char* name : {"cutting.txt", "sets.txt", "classes.txt", "phones.txt"}) {
    sources.emplace_back(name, data_file(name));
  }
  // Tests that compare a dump with the original leave the lexicons out: the dump would lack them,
  // and the recompiled file could not be equal.
  if (lexicons) sources.emplace_back("lexicon.txt", data_file("lexicon.txt"));
  sources.emplace_back("rules.txt", rules);
  sources.emplace_back("morphology.txt", data_file("morphology.txt"));
  return sources;
}

TEST_F(F2sWords, TheLexiconsComeBeforeTheRules) {
  struct Case {
    const char* word;
    int flags;
    const char* phonemes;
    int category;
  };
  // The plural femmes finds the same phonemes and category as femme. metz appears twice to show
  // the capital at work: with 0x40 it is the name, M AI" S with 109, and without it the ordinary
  // reading gives M AI" T S.
  const Case cases[] = {
      {"femme", 0, "F A M", 9},          {"monsieur", 0, "M ES\" S Y EU\"", 9},
      {"héros", 0, ". EI\" R AU\"", 9},  {"les", 0, "L EI\"", 138},
      {"paris", 0x40, "P A R I", 109},   {"metz", 0x40, "M AI\" S", 109},
      {"metz", 0, "M AI\" T S", 1},      // a proper name needs its capital (table set a)
      {"femmes", 0, "F A M", 9},
  };
  for (const Case& c : cases) {
    context_->words[0].flags = static_cast<uint16_t>(c.flags);
    EXPECT_EQ(transcribe(c.word, c.flags), c.phonemes) << c.word;
    // A category of 0 is compared as 1, so the second metz row passes whether the ordinary reading
    // leaves the category empty or gives 1.
    EXPECT_EQ(context_->words[0].category == 0 ? 1 : context_->words[0].category, c.category) << c.word;
  }
}

TEST_F(F2sWords, AnIdiomTakesTheFollowingWords) {
  F2sContext* c = context_;
  const char* const words[] = {"parce", "que", "il"};
  c->wordCount = 3;
  for (int w = 0; w < 3; ++w) {
    PStrFromC(c->words[w].text, sizeof c->words[w].text, words[w]);
    c->words[w].category = 0;
    // Only the second word gets flags, so that the test can see them arrive on the first word once
    // the idiom has taken both.
    c->words[w].flags = static_cast<uint16_t>(w == 1 ? 0x05 : 0);
  }
  c->curWord = 0;
  c->stemStart = 1;
  c->workText[0] = 0;
  // The trace is switched on for this call alone; it writes the count of transcribed words that
  // the log check at the end looks for.
  c->traceP = 1;
  F2sTranscribeWord(chain_->engine(), c, nullptr);
  c->traceP = 0;
  EXPECT_EQ(notation(c->workText), "P A R S K E");
  // curWord now stands on the last word the idiom took, so a caller that steps on by one continues
  // with "il". The taken word is emptied rather than removed, which keeps the indexes of the other
  // words valid. The first word carries the result: the idiom's category 91 and the flags of
  // "que", the word it now ends with.
  EXPECT_EQ(c->curWord, 1);
  EXPECT_EQ(c->words[1].text[0], 0);
  EXPECT_EQ(c->words[0].category, 91);
  EXPECT_EQ(c->words[0].flags, 0x05);
  EXPECT_NE(chain_->Log().find("2 mot(s) transcrit(s)"), std::string::npos) << chain_->Log();
}

TEST(F2sNumbers, DigitGroupsInTheThreeVariants) {
  struct Case {
    const char* digits;
    bool thousands;
    uint32_t variant;
    const char* reading;  // phoneme bytes
  };
  // The variant decides how tens are built: with 1789 the number 71 is said as sixty and eleven,
  // with 1995 as a word for seventy and one. The thousands flag drops a lone 1, because 1000 is
  // said without a "one" before it. The readings are compared as raw phoneme bytes, not in the
  // notation.
  const Case cases[] = {
      {"81", false, 1789, "katr\xAFv\xB2\xB1"},
      {"81", false, 2002, "\xB5it\xB4te\xB1"},
      {"71", false, 1789, "swas\xB4te\xB3z"},
      {"71", false, 1995, "s\xABpt\xB4te\xB1"},
      {"91", false, 1789, "katr\xAFv\xB2\xB3z"},
      {"95", false, 1995, "non\xB4ts\xB2"},
      {"400", false, 1789, "katr\xAFs\xB4"},
      {"1", true, 1789, ""},
      {"0", false, 1789, "zero"},
      {"20", false, 1789, "v\xB2"},
      {"11", false, 1789, "'\xB3z"},
      {"111", false, 1789, "s\xB4\xB3z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadDigitGroup(c.digits, c.thousands, c.variant), std::string(c.reading)) << c.digits << " " << c.variant;
  }
}

TEST_F(F2sWords, NumbersAndRomanNumerals) {
  struct Case {
    const char* text;
    int readingMode;
    const char* reading;  // phoneme bytes
    int category;
  };
  // Leading zeros are spoken one by one, as 007 shows. An ordinal such as 2eme gets category 24,
  // and 1001 gets 87 where 1000 and 2000000 get 86. "xiv" is read as fourteen with reading mode 1,
  // which only this row sets.
  const Case cases[] = {
      {"1000", 0, "mil\xB0", 86},
      {"1001", 0, "mil*\xB1", 87},
      {"007", 0, "zerozero*s\xABt", 86},
      {"11", 0, "'\xB3z\xB0", 86},
      {"2eme", 0, "d\xAAzj\xABm\xB0", 24},
      {"2000000", 0, "d\xAAmilj\xB3", 86},
      {"xiv", 1, "kat\xADrz\xB0", 86},
  };
  for (const Case& c : cases) {
    context_->readingMode = static_cast<uint8_t>(c.readingMode);
    // The word is set up by hand, since transcribe() would return the notation while these rows
    // compare the phoneme bytes, and this case starts with other flags.
    context_->words[0].flags = 0xE0;
    F2sContext* ctx = context_;
    ctx->wordCount = 1;
    ctx->curWord = 0;
    ctx->stemStart = 1;
    ctx->workText[0] = 0;
    PStrFromC(ctx->words[0].text, sizeof ctx->words[0].text, c.text);
    ctx->words[0].category = 0;
    F2sTranscribeWord(chain_->engine(), ctx, nullptr);
    // The string is built with its length from byte 0, as workText is not a C string and has no
    // terminator to rely on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ctx->workText + 1), ctx->workText[0]), c.reading) << c.text;
    EXPECT_EQ(ctx->words[0].category, c.category) << c.text;
  }
  // transcribe() does not touch the reading mode, so it must be put back to 0 before the next
  // call.
  context_->readingMode = 0;
  std::string sixteen(16, '7');
  // Five characters are enough to cover the S and AI" that begin the word sept, so the check holds
  // whatever the full reading of the sixteen digits looks like.
  EXPECT_EQ(transcribe(sixteen).substr(0, 5), "S AI\"");  // read digit by digit
}

TEST(F2sLexiconSource, KeysAreSortedAndAKeyGivenTwiceIsRefused) {
  // The keys are given out of order on purpose, and "_" stands for an empty field: abc has no
  // phonemes, and the second idiom has no following word.
  const std::string source = "[lexicon]\nzut ZUT 7\n\xC3\xA9t\xC3\xA9 EI\"TEI\" 9\nabc _ 1\nab AB 2\n"
                             "[names]\nmetz MAI\"S 109\n[idioms]\nparce que PARSKE 91\nparce _ PARS 91\n";
  RdmTableFiles files;
  RdmSourceError error;
  ASSERT_TRUE(rdm_compile_files({{"l.txt", source}}, 'a', &files, &error)) << error.what;
  // ab, abc, zut, été (0x82 after the letters): entries one after the other.
  ASSERT_EQ(files.sen2.size(), 8u + 7 + 10 + 10);
  EXPECT_EQ(files.sen2[0], 2);
  EXPECT_EQ(files.sen2[1], 'a');
  EXPECT_EQ(files.sen1.size(), 2u * F2S_IDIOM_RECORD);
  // 3 fits the three letters of "que", so the longer idiom stands first. If "parce _" came before
  // it, that record would match at once and "parce que" could never be reached.
  EXPECT_EQ(files.sen1[0], 3);  // the records of a key keep their order: the first that matches wins
  RdmTableFiles plain;
  ASSERT_TRUE(rdm_compile_files({{"l.txt", source}}, 'n', &plain, &error)) << error.what;
  // Table set n stores keys without accents, so été is found as ete. The literal is split because
  // the e after \x03 would otherwise be read as another hex digit.
  EXPECT_NE(std::string(plain.sen2.begin(), plain.sen2.end()).find("\x03" "ete"), std::string::npos);
  // The repeated [lexicon] heading continues the section instead of starting a new one, so zut
  // meets its first entry and is refused.
  EXPECT_FALSE(rdm_compile_files({{"l.txt", source + "[lexicon]\nzut ZUT 8\n"}}, 'a', &files, &error));
  EXPECT_NE(error.what.find("a key given twice: zut"), std::string::npos) << error.what;
  // The first bad source has a q, which is no symbol of the notation. The second has an idiom
  // whose first word is sixteen letters long.
  EXPECT_FALSE(rdm_compile_files({{"l.txt", "[lexicon]\nzut ZUTq 8\n"}}, 'a', &files, &error));
  EXPECT_FALSE(rdm_compile_files({{"l.txt", "[idioms]\nbeaucoupbeaucoup _ A 8\n"}}, 'a', &files, &error));
}

TEST(F2sLexiconSource, EveryKeyTheTextPassesWriteIsInTheProjectsLexicon) {
  for (char set : {'a', 'n'}) {
    RdmTableFiles files;
    RdmSourceError error;
    ASSERT_TRUE(rdm_compile_files(project_sources(data_file("rules.txt")), set, &files, &error)) << error.what;
    // The list of keys depends on the table set, as the two sets do not write the same spellings.
    // A key missing from the lexicon would be read by the letter rules as if it were a French
    // word.
    const std::vector<std::string> keys = f2s_text_keys(set == 'n');
    EXPECT_TRUE(rdm_missing_keys(files, set, keys).empty()) << set;
    // A lexicon without them lacks them all; é and è meet e in table set n.
    ASSERT_TRUE(rdm_compile_files({{"l.txt", "[lexicon]\npoin PWIN\" 9\ntr\xC3\xA8" "dunion _ 9\n"}}, set, &files, &error));
    const std::vector<std::string> missing = rdm_missing_keys(files, set, keys);
    // The small lexicon holds just poin and trèdunion, so exactly two keys fewer than the full
    // list are missing. This proves that rdm_missing_keys really reports absences and that the
    // empty result above means something.
    EXPECT_EQ(missing.size(), keys.size() - 2) << set;
  }
}

// The spellings the tagger gives capitalised names and letters (both of
// its name tables, seilune/ftag/ftag_texts.txt), in the code of the word
// lexicon's keys.
std::vector<std::string> tagger_name_spellings() {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/seilune/ftag/ftag_texts.txt", std::ios::binary);
  std::vector<std::string> spellings;
  bool names = false;
  for (std::string line; std::getline(in, line);) {
    // Each heading switches the collecting on or off, so only lines under headings that begin with
    // [ftag_names_ are used.
    if (line.rfind('[', 0) == 0) names = line.rfind("[ftag_names_", 0) == 0;
    // A row holds two quoted texts, and the quote, blank and quote between them mark where the
    // second begins. For "Lot" "lwzot" this is at 4, the spelling starts at 7, and the last quote
    // at 12 gives 12 - 4 - 3 = 5 letters.
    const size_t open = line.find("\" \"");
    if (!names || open == std::string::npos) continue;
    const std::string word = word_code(line.substr(open + 3, line.rfind('"') - open - 3));
    // An empty second text means there is no spelling to look up, so it is passed over.
    if (!word.empty()) spellings.push_back(word);
  }
  return spellings;
}

TEST(F2sLexiconSource, EveryNameTheTaggerRespellsIsInTheProjectsLexicon) {
  const std::vector<std::string> spellings = tagger_name_spellings();
  // Without this check the test would pass with nothing to test if the file could not be read or
  // its headings or quoting changed.
  ASSERT_GT(spellings.size(), 70u);
  for (char set : {'a', 'n'}) {
    RdmTableFiles files;
    RdmSourceError error;
    ASSERT_TRUE(rdm_compile_files(project_sources(data_file("rules.txt")), set, &files, &error)) << error.what;
    std::string missing;
    // The missing spellings are gathered into one string, so a failure names them together instead
    // of stopping at the first.
    for (const std::string& key : rdm_missing_keys(files, set, spellings)) missing += " " + key;
    EXPECT_TRUE(missing.empty()) << set << ":" << missing;
  }
}

TEST(F2sRuleSource, TheBuilderRefusesBadRules) {
  const std::string rules = data_file("rules.txt");
  ASSERT_FALSE(rules.empty());
  std::vector<uint8_t> out;
  RdmSourceError error;
  // The unchanged rules must compile first. Only then can a refusal below be put down to the one
  // edit made by the case.
  ASSERT_TRUE(rdm_compile_glofic(project_sources(rules), 'a', &out, &error)) << error.line << ": " << error.what;
  struct Case {
    const char* from;
    const char* to;
    const char* what;
  };
  // A rule line gives the letters, their phonemes, the number of letters it consumes and a context
  // number. A rule that consumed none would leave the transcription at the same letter, hence the
  // refusal of 0. The number after a group's name must agree with where its rules start, and a
  // group has a fixed number of slots, so the doubled ç rule no longer fits.
  const Case cases[] = {
      {"group b 34\n", "group b 35\n", "a group off its start"},
      {"\xC3\xA7 S 1 16\n", "\xC3\xA7 S 1 16\n\xC3\xA7 S 1 16\n", "a group over its slots"},
      {"\xC3\xA7 S 1 16\n", "\xC3\xA7 S 1 7\n", "does not end in its default rule"},
      {"\nb B 1 16\n", "\nb B 0 16\n", "consuming no letter"},
      {"\nb B 1 16\n", "\nb Bx 1 16\n", "outside the notation"},
      {"group z 551\n", "group z 551\nb B 1 16\n", "outside its letter's group"},
      {"group k 353\nkh K 2 16\nk K 1 16\n", "", "a group without rules"},
  };
  for (const Case& c : cases) {
    std::string bad = rules;
    const size_t at = bad.find(c.from);
    // The search texts are exact lines of rules.txt. When that file is edited, for example when a
    // group's start moves, this check fails and the case must be brought into line.
    ASSERT_NE(at, std::string::npos) << c.from;
    // Only the first match is replaced. The newline before "b B" in the search text makes sure
    // that a whole line is hit and not the end of a longer rule.
    bad.replace(at, std::strlen(c.from), c.to);
    EXPECT_FALSE(rdm_compile_glofic(project_sources(bad), 'a', &out, &error)) << c.what;
    EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
  }
}

TEST(F2sTranscode, PhonemesThatReadAsOneWhenWrittenTogetherNeedTheJoinMark) {
  // Without the mark, N and Y or N and G written side by side would be taken for one symbol, and W
  // before AI" or AN" has the same trouble. W before A needs none, since WA is read as W A either
  // way, as the first test shows.
  EXPECT_TRUE(F2sNotationNeedsJoin('n', 'j'));
  EXPECT_TRUE(F2sNotationNeedsJoin('n', 'g'));
  EXPECT_TRUE(F2sNotationNeedsJoin('w', 0xAB));
  EXPECT_TRUE(F2sNotationNeedsJoin('w', 0xB4));
  EXPECT_FALSE(F2sNotationNeedsJoin('w', 'a'));
  EXPECT_FALSE(F2sNotationNeedsJoin('n', 'a'));
  EXPECT_FALSE(F2sNotationNeedsJoin('a', 'i'));
  // It starts at -1, so the 0 proves that the call wrote the count, and that the join mark is not
  // counted as a dropped character.
  int dropped = -1;
  uint8_t out[F2S_PSTR_SIZE];
  TranscodePhonetic(out, "N+Y", &dropped);
  EXPECT_EQ(dropped, 0);
}

TEST(F2sRuleSource, TheBuilderWritesAndDumpsPhonemesKeptApartByTheJoinMark) {
  // A rule writing n then j (panier): the dump writes the join mark back.
  const std::string rules = data_file("rules.txt");
  std::string src = rules;
  const size_t at = src.find("\nnn N 2 16\n");
  ASSERT_NE(at, std::string::npos);
  // The new rule goes in front of the nn rule, one character after the newline that was found, so
  // it starts a line of its own. It consumes the four letters of "nier". The group must have a
  // free slot for it, or the builder refuses the source.
  src.insert(at + 1, "nier N+YEI\" 4 7\n");
  std::vector<uint8_t> bytes;
  RdmSourceError error;
  ASSERT_TRUE(rdm_compile_glofic(project_sources(src, false), 'a', &bytes, &error)) << error.line << ": " << error.what;
  std::string dumped;
  ASSERT_TRUE(rdm_dump_glofic(bytes, &dumped));
  EXPECT_NE(dumped.find("nier N+YEI\" 4 7"), std::string::npos);
  std::vector<uint8_t> again;
  ASSERT_TRUE(rdm_compile_glofic({{"dump.txt", dumped}}, 'a', &again, &error)) << error.what;
  // Equal bytes show more than the text search above: if the dump lost the mark anywhere, N and Y
  // would be read back as another phoneme and the files would differ.
  EXPECT_EQ(again, bytes);
}

TEST(F2sRuleSource, TableSetNPlacesTheRootsAtTheIndexOfTheirFirstLetter) {
  std::vector<uint8_t> bytes;
  RdmSourceError error;
  ASSERT_TRUE(rdm_compile_glofic(project_sources(data_file("rules.txt"), false), 'n', &bytes, &error)) << error.what;
  // The parser gives the byte offset of each block, while its length comes from tab_len through
  // the block's own index. Both are needed to read the roots directly from the file.
  const F2sGlofic g = f2s_parse_glofic(bytes.data(), bytes.size());
  ASSERT_EQ(g.error, F2sGloficError::none);
  const uint8_t* roots = bytes.data() + g.at[F2S_B_ROOTS];
  const size_t length = static_cast<size_t>(g.tab_len[f2s_blocks[F2S_B_ROOTS].tab]);
  // F2S_ROOT_INDEX holds positions counted from 1 for the 26 letters, with the end position in
  // entry 26. The number of records is therefore that entry less 1, and the table has its full
  // size even when many places are free.
  ASSERT_EQ(length, static_cast<size_t>(F2S_ROOT_INDEX[26] - 1) * F2S_ROOT_RECORD);
  auto root = [roots](int letter, int k) {
    // The k-th record of a letter lies k places after the letter's start, less 1 because the index
    // counts from 1. For a, the first letter, the index is F2S_ROOT_INDEX[0].
    const uint8_t* rec = roots + F2S_ROOT_RECORD * static_cast<size_t>(F2S_ROOT_INDEX[letter - 'a'] - 1 + k);
    // A record starts with the length of its root, which is at most 9. A greater value marks a
    // free place and must not be used as a length.
    return rec[0] > 9 ? std::string("(free)") : std::string(reinterpret_cast<const char*>(rec + 1), rec[0]);
  };
  // The first root of each letter in source order, without its accents.
  EXPECT_EQ(root('s', 0), "second");
  EXPECT_EQ(root('e', 0), "equat");
  EXPECT_EQ(root('a', 0), "aqua");
  EXPECT_EQ(root('z', 0), "zoom");
  // The project has a single root in z, so the place after it must be marked free rather than hold
  // the root of another letter.
  EXPECT_EQ(root('z', 1), "(free)");
  // A root not beginning with a letter a-z has no place in table set n.
  const std::string bad = std::string("[roots]\n") + "\x31" + "abc abc 0\n";
  EXPECT_FALSE(rdm_compile_glofic({{"r.txt", bad}}, 'n', &bytes, &error));
  EXPECT_NE(error.what.find("a-z"), std::string::npos) << error.what;
  // The same source is accepted for table set a, which shows that the refusal comes from placing
  // roots by their first letter and not from the root itself.
  EXPECT_TRUE(rdm_compile_glofic({{"r.txt", bad}}, 'a', &bytes, &error)) << error.what;
}

TEST(F2sRuleSource, TheProjectsTablesRoundTripInBothSets) {
  for (const char set : {'a', 'n'}) {
    std::vector<uint8_t> bytes, again;
    RdmSourceError error;
    ASSERT_TRUE(rdm_compile_glofic(project_sources(data_file("rules.txt"), false), set, &bytes, &error)) << error.what;
    std::string dumped;
    ASSERT_TRUE(rdm_dump_glofic(bytes, &dumped));
    // The dump must be compiled for the set it came from, because root places, accents and slashed
    // indexes differ between the two sets.
    ASSERT_TRUE(rdm_compile_glofic({{"dump.txt", dumped}}, set, &again, &error)) << error.line << ": " << error.what;
    EXPECT_EQ(again, bytes) << set;
  }
}

}  // namespace
