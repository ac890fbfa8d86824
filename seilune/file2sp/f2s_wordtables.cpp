// The built-in word tables of the word splitting (f2s_wordtables.h). The
// joined forms and replacements are keys of the project's lexicon
// (data/lexicon.txt). \x82 is é, \x8A è, \x88 ê, \x89 ë, \x83 â, \x8C î,
// \x8B ï, \x93 ô, \x80 ç.
#include "seilune/file2sp/f2s_wordtables.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace {

// Each row holds the first word, the second word and the joined form; a null first word ends the
// table, so new rows go before it. Some joined forms are themselves the first word of another row,
// which lets a three-part compound be built in two joins: "nord" and "nord" give "nornor", then
// "nornor" and "est" give "nornorest". Renaming "nornor", "estnor", "sudsud" or "estsud" in one
// row therefore breaks the other. Several pairs may share a form, as "etats" and "\x82tats" both
// lead to "etatunis".
const F2sWordPair kCompoundsA[] = {
    {"paris", "est", "parihest"},        {"paris", "ouest", "pariwest"},
    {"avant", "hier", "avanti\x8Ar"},    {"petits", "fils", "petifiss"},
    {"beaux", "fils", "bofiss"},         {"nord", "nord", "nornor"},
    {"est", "nord", "estnor"},           {"est", "ouest", "estwest"},
    {"sud", "sud", "sudsud"},            {"est", "sud", "estsud"},
    {"nornor", "est", "nornorest"},      {"estnor", "est", "estnorest"},
    {"sudsud", "est", "sudsudest"},      {"estsud", "est", "estsudest"},
    {"nord", "est", "norest"},           {"sud", "est", "sudest"},
    {"moi", "je", "moijje"},             {"nouveau", "n\x82", "nouvon\x82"},
    {"lock", "out", "lokaout"},          {"est", "ce", "estce"},
    {"cinq", "mars", "cinkmars"},        {"peut", "\x88tre", "peutetre"},
    {"bien", "\x88tre", "bienetre"},     {"moi", "m\x88me", "moimem"},
    {"blocs", "notes", "blocnotes"},     {"bloc", "notes", "blocnotes"},
    {"toi", "m\x88me", "toimem"},        {"lui", "m\x88me", "luimem"},
    {"soi", "m\x88me", "soimem"},        {"soi", "disant", "soidizan"},
    {"elle", "m\x88me", "ellemem"},      {"nous", "m\x88me", "nousmem"},
    {"vous", "m\x88me", "vousmem"},      {"nous", "m\x88mes", "nousmem"},
    {"vous", "m\x88mes", "vousmem"},     {"eux", "m\x88mes", "eumem"},
    {"etats", "unis", "etatunis"},       {"\x82tats", "unis", "etatunis"},
    {"elles", "m\x88mes", "ellemem"},    {"est", "allemand", "estalmant"},
    {"est", "allemands", "estalmant"},   {"est", "allemandes", "estalmande"},
    {"est", "allemande", "estalmande"},  {nullptr, nullptr, nullptr},
};

// Table set n: the words without accents.
const F2sWordPair kCompoundsN[] = {
    {"paris", "est", "parihest"},        {"paris", "ouest", "pariwest"},
    {"avant", "hier", "avantier"},       {"petits", "fils", "petifiss"},
    {"beaux", "fils", "bofiss"},         {"nord", "nord", "nornor"},
    {"est", "nord", "estnor"},           {"est", "ouest", "estwest"},
    {"sud", "sud", "sudsud"},            {"est", "sud", "estsud"},
    {"nornor", "est", "nornorest"},      {"estnor", "est", "estnorest"},
    {"sudsud", "est", "sudsudest"},      {"estsud", "est", "estsudest"},
    {"nord", "est", "norest"},           {"sud", "est", "sudest"},
    {"moi", "je", "moijje"},             {"nouveau", "ne", "nouvone"},
    {"nouveau", "monde", "nouvomonde"},  {"premier", "ne", "premiene"},
    {"dernier", "ne", "derniene"},       {"aveugle", "ne", "aveuglene"},
    {"mort", "ne", "mortne"},            {"lock", "out", "lokaout"},
    {"lock", "oute", "lokaout"},         {"est", "ce", "estce"},
    {"etats", "unis", "etatunis"},       {"cinq", "mars", "cinkmars"},
    {"peut", "etre", "peutetre"},        {"plate", "forme", "plateforme"},
    {"bien", "etre", "bienetre"},        {"moi", "meme", "moimem"},
    {"toi", "meme", "toimem"},           {"soi", "meme", "soimem"},
    {"lui", "meme", "luimem"},           {"elle", "meme", "ellemem"},
    {"nous", "meme", "nousmem"},         {"vous", "meme", "vousmem"},
    {"nous", "memes", "nousmem"},        {"vous", "memes", "vousmem"},
    {"eux", "memes", "eumem"},           {"elles", "memes", "ellemem"},
    {"a", "coup", "acou"},               {"a", "coups", "acou"},
    {"a", "cote", "acote"},              {"a", "cotes", "acote"},
    {"bas", "cote", "bacote"},           {"bas", "cotes", "bacote"},
    {"chasse", "croise", "chassecroise"}, {"chasses", "croises", "chassecroise"},
    {"semi", "argente", "semiargente"},  {"semi", "argentes", "semiargente"},
    {"semi", "ouvre", "semiouvre"},      {"semi", "ouvres", "semiouvre"},
    {"garde", "cote", "gardecote"},      {"garde", "cotes", "gardecote"},
    {"garde", "peche", "gardepeche"},    {"garde", "peches", "gardepeche"},
    {"sauve", "qui", "sauvki"},          {"quote", "part", "kotepar"},
    {"quotes", "parts", "kotepar"},      {"court", "jointe", "courjointe"},
    {"long", "jointe", "longjointe"},    {"bas", "jointe", "bajointe"},
    {"court", "jointes", "courjointe"},  {"long", "jointes", "longjointe"},
    {"bas", "jointes", "bajointe"},      {"bout", "rime", "bourime"},
    {"bouts", "rimes", "bourime"},       {"bien", "aime", "bienaime"},
    {"bien", "juge", "bienjuge"},        {"bien", "fonde", "bienfonde"},
    {"depute", "maire", "deputemaire"},  {"serre", "file", "serrefile"},
    {"serre", "files", "serrefile"},     {"coupe", "file", "coupefile"},
    {"pre", "sale", "presale"},          {"pres", "sales", "presale"},
    {"coupe", "files", "coupefile"},     {"est", "allemand", "estalmant"},
    {"est", "allemands", "estalmant"},   {"soi", "disant", "soidizan"},
    {"est", "allemandes", "estalmande"}, {"trouble", "fete", "troublefete"},
    {"sacre", "coeur", "sacxxwoeur"},    {"est", "allemande", "estalmande"},
    {nullptr, nullptr, nullptr},
};

// Keys are in lower case and are matched byte for byte, so a word in capitals has to be lowered
// before the lookup. A replacement can be a key again: "e" becomes "eu", while "eu" becomes "eyu",
// so looking up a result a second time would change the word once more. The key "ca" also stands
// in kAccented with another result, "k\x83" here and "\x80" "a" there, so for that word the order
// in which the two tables are asked decides the outcome.
const F2sWordReplacement kCapitalisedA[] = {
    {"n", "\x8Ann"},         {"r", "\x8Arr"},         {"nord", "nowzrd"},      {"est", "ewzst"},
    {"sud", "suwzd"},        {"paris", "pariwz"},     {"mr", "myzr"},          {"mrs", "myzrs"},
    {"dr", "dyzr"},          {"damas", "damass"},     {"ca", "k\x83"},         {"but", "butt"},
    {"condom", "condomm"},   {"dallas", "dalass"},    {"calais", "kal\x8A"},   {"mit", "emaiti"},
    {"e", "eu"},             {"eu", "eyu"},           {"forez", "forai"},      {"lot", "lott"},
    {"o", "au"},             {"rodez", "rodai"},      {"s", "\x8Ass"},         {"a", "zxo"},
    {"ier", "premi\x82r"},   {"iere", "premiaire"},   {"i\x8Are", "premiaire"}, {"xbre", "dessambre"},
    {"xe", "dizi\x8Ame"},    {"spa", "spaa"},         {"t\x88t", "t\x8Att"},   {"ve", "cinki\x8Ame"},
    {"suez", "su\x8Az"},     {nullptr, nullptr},
};

// The replacements here are plain letters without accent bytes, such as "enn" where set a has
// "\x8Ann", though the key "i\x8Are" keeps its accent. Words found only in the set a table, such
// as "paris", "calais" or "mit", get no replacement in this set. The row for "suez" maps the word
// to itself, so its lookup still succeeds and the word still enters the list of f2s_text_keys.
const F2sWordReplacement kCapitalisedN[] = {
    {"n", "enn"},            {"r", "err"},            {"nord", "nowzrd"},      {"est", "ewzst"},
    {"sud", "suwzd"},        {"mr", "myzr"},          {"mrs", "myzrs"},        {"dr", "dyzr"},
    {"damas", "damass"},     {"but", "butt"},         {"condom", "condomm"},   {"dallas", "dalass"},
    {"e", "eu"},             {"eu", "eyu"},           {"forez", "forai"},      {"lot", "lott"},
    {"o", "au"},             {"rodez", "rodai"},      {"s", "ess"},            {"ier", "premier"},
    {"iere", "premiaire"},   {"i\x8Are", "premiaire"}, {"xbre", "dessambre"},  {"xe", "dizieme"},
    {"ve", "cinkieme"},      {"suez", "suez"},        {nullptr, nullptr},
};

// Words in capitals written without their accents (table set a).
const F2sWordReplacement kAccented[] = {
    {"acores", "a\x80ores"}, {"aigue", "aigu\x89"}, {"aigues", "aigu\x89s"}, {"aine", "a\x8Cn\x82"},
    {"aines", "a\x8Cn\x82s"}, {"ales", "al\x8As"}, {"ble", "bl\x82"}, {"bles", "bl\x82s"}, {"ca", "\x80" "a"},
    {"calamite", "calamit\x82"}, {"calamites", "calamit\x82s"}, {"capillarite", "capillarit\x82"},
    {"capillarites", "capillarit\x82s"}, {"carre", "carr\x82"}, {"carres", "carr\x82s"}, {"cite", "cit\x82"},
    {"cites", "cit\x82s"}, {"cle", "cl\x82"}, {"cles", "cl\x82s"}, {"conge", "cong\x82"}, {"conges", "cong\x82s"},
    {"congres", "congr\x8As"}, {"cote", "c\x93t\x82"}, {"cotes", "c\x93t\x82s"}, {"designer", "d\x82signer"},
    {"effraye", "effray\x82"}, {"effrayes", "effray\x82s"}, {"facilite", "facilit\x82"},
    {"facilites", "facilit\x82s"}, {"fiance", "fianc\x82"}, {"fiances", "fianc\x82s"}, {"gravite", "gravit\x82"},
    {"gravites", "gravit\x82s"}, {"gue", "gu\x82"}, {"gues", "gu\x82s"}, {"macon", "ma\x80on"},
    {"macons", "ma\x80ons"}, {"marche", "march\x82"}, {"marches", "march\x82s"}, {"nes", "n\x82s"},
    {"passionnes", "passionn\x82s"}, {"pathe", "p\x83th\x82"}, {"paves", "pav\x82s"},
    {"pensionnes", "pensionn\x82s"}, {"perfectionnes", "perfectionn\x82s"}, {"perfores", "perfor\x82s"},
    {"plombes", "plomb\x82s"}, {"polyphase", "polyphas\x82"}, {"polyphases", "polyphas\x82s"},
    {"polytraumatise", "polytraumatis\x82"}, {"polytraumatises", "polytraumatis\x82s"}, {"pre", "pr\x82"},
    {"pres", "pr\x8As"}, {"qualifies", "qualifi\x82s"}, {"rayes", "ray\x82s"}, {"rebus", "r\x82" "bus"},
    {"recapitulation", "r\x82" "capitulation"}, {"recapitulations", "r\x82" "capitulations"},
    {"recapitule", "r\x82" "capitule"}, {"recapitulent", "r\x82" "capitulent"},
    {"recapituler", "r\x82" "capituler"}, {"recapitules", "r\x82" "capitul\x82s"}, {"recite", "r\x82" "cite"},
    {"recitent", "r\x82" "citent"}, {"reciter", "r\x82" "citer"}, {"recites", "r\x82" "cit\x82s"},
    {"recreation", "r\x82" "cr\x82" "ation"}, {"recreations", "r\x82" "cr\x82" "ations"},
    {"reformateur", "r\x82" "formateur"}, {"reformateurs", "r\x82" "formateurs"}, {"reforme", "r\x82" "forme"},
    {"reformee", "r\x82" "form\x82" "e"}, {"reformees", "r\x82" "form\x82" "es"}, {"reformer", "r\x82" "former"},
    {"reformes", "r\x82" "formes"}, {"rejoui", "r\x82joui"}, {"rejouir", "r\x82jouir"},
    {"rejouissance", "r\x82jouissance"}, {"rejouissances", "r\x82jouissances"},
    {"rejouissent", "r\x82jouissent"}, {"reprouve", "r\x82prouv\x82"}, {"reprouvee", "r\x82prouv\x82" "e"},
    {"reprouvees", "r\x82prouv\x82" "es"}, {"reprouves", "r\x82prouv\x82s"}, {"resigne", "r\x82signe"},
    {"resignee", "r\x82sign\x82" "e"}, {"resignent", "r\x82signent"}, {"resigner", "r\x82signer"},
    {"resignes", "r\x82sign\x82s"}, {"resonne", "r\x82sonne"}, {"resonnent", "r\x82sonnent"},
    {"resonner", "r\x82sonner"}, {"resonnes", "r\x82sonnes"}, {"revisant", "r\x82visant"},
    {"revise", "r\x82vise"}, {"revisent", "r\x82visent"}, {"reviser", "r\x82viser"}, {"revises", "r\x82vis\x82s"},
    {"salarie", "salari\x82"}, {"salaries", "salari\x82s"}, {"signifies", "signifi\x82s"},
    {"simplifies", "simplifi\x82s"}, {"simules", "simul\x82s"}, {"sophistiques", "sophistiqu\x82s"},
    {"supermarche", "supermarch\x82"}, {"supermarches", "supermarch\x82s"}, {"surpeuple", "surpeupl\x82"},
    {"surpeuples", "surpeupl\x82s"}, {"tierce", "tierc\x82"}, {"tierces", "tierc\x82s"},
    {"transportes", "transport\x82s"}, {"tres", "tr\x8As"}, {"troues", "trou\x82s"}, {"unifies", "unifi\x82s"},
    {"varies", "vari\x82s"}, {nullptr, nullptr},
};

// The unit abbreviations after a number and a blank and the words put in
// their place; the first that stands there wins.
const F2sUnit kUnits[] = {
    {"mm2", "milim\x8Atrekar\x82", nullptr},  {"mm\xFD", "milim\x8Atrekar\x82", nullptr},
    {"mm3", "milim\x8Atrekube", nullptr},     {"cm2", "sentim\x8Atrekar\x82", nullptr},
    {"cm\xFD", "sentim\x8Atrekar\x82", nullptr}, {"cm3", "sentim\x8Atrekube", nullptr},
    {"dm2", "d\x82" "cim\x8Atrekar\x82", nullptr}, {"dm\xFD", "d\x82" "cim\x8Atrekar\x82", nullptr},
    {"dm3", "d\x82" "cim\x8Atrekube", nullptr}, {"hm2", "ektom\x8Atrekar\x82", nullptr},
    {"hm\xFD", "ektom\x8Atrekar\x82", nullptr}, {"km2", "kilom\x8Atrekar\x82", nullptr},
    {"km\xFD", "kilom\x8Atrekar\x82", nullptr}, {"Km2", "kilom\x8Atrekar\x82", nullptr},
    {"Km\xFD", "kilom\x8Atrekar\x82", nullptr}, {"m2", "m\x8Atrekar\x82", nullptr},
    {"m\xFD", "m\x8Atrekar\x82", nullptr},     {"m3", "m\x8Atrekube", nullptr},
    {"DM", "deutshmark", nullptr},            {"dam", "d\x82kam\x8Atre", nullptr},
    {"dag", "d\x82kagrame", "d\x82kagramme"}, {"dal", "d\x82kalitre", nullptr},
    {"sept", "septembre", nullptr},           {"jan", "janvier", nullptr},
    {"ha", "ektare", nullptr},                {"sec", "seconde", nullptr},
    {"FF", "franfransais", nullptr},          {"mm", "milim\x8Atre", nullptr},
    {"hm", "ektom\x8Atre", nullptr},          {"cm", "sentim\x8Atre", nullptr},
    {"dm", "d\x82" "cim\x8Atre", nullptr},     {"km", "kilom\x8Atre", "kilomaitre"},
    {"Km", "kilom\x8Atre", "kilomaitre"},     {"gr", "gramme", nullptr},
    {nullptr, nullptr, nullptr},
};

// Words the word fixes and the apostrophes write.
const char* const kFixedKeys[] = {"tr\x8A" "dunion", "poin", "mhha", "mmhha", "baroblik", "notre", "votre", "bixwz",
                                  "multipli\x82par", "nano\x80" "egondes", "m\x82gaoctets", "cinkk", "diss",
                                  "saint", "xje", "xce", "liy", "kiy", "siy", "diy", "jiy", "miy", "tiy", "niy",
                                  "ciy", "lorsk", "presk", "quoik", "quelk", "sil", "aujourdhui", "\x85"};

}  // namespace

// Unit letters after a number, and after a number and a blank.
const char* f2s_glued_unit(uint8_t letter) {
  // The letter is raised first, so 'm' and 'M' both give "heaimms". The uint8_t parameter matters:
  // std::toupper is defined only for EOF and values that fit an unsigned char, and an accent byte
  // such as \x82 passed as a signed char would be negative.
  switch (std::toupper(letter)) {
    case 'A': return "hhhahhs";
    case 'F': return "heaiffs";
    case 'H': return "hhhashs";
    case 'J': return "jjhiees";
    case 'M': return "heaimms";
    case 'S': return "heeaiss";
    case 'V': return "vvhheai";
    // A null result means that the letter is no unit in this position. f2s_text_keys makes a
    // std::string straight from the result, so a case removed above must also leave the letter
    // list there.
    default: return nullptr;
  }
}

// Unlike the glued form, this lookup keeps the case of the letter: 'F' gives "phrancs" but 'f'
// gives nullptr, and 'm' gives "maitres" but 'M' gives nullptr. The same letter also leads to
// different words in the two functions, so they can't stand in for each other.
const char* f2s_spaced_unit(uint8_t letter) {
  switch (letter) {
    case 'F': return "phrancs";
    case 'h': return "heurres";
    case 'j': return "jjourrs";
    case 'm': return "maitres";
    case 's': return "seconde";
    case 'g': return "gramme";
    default: return nullptr;
  }
}

// The row order is part of the meaning, since the first abbreviation that fits wins: "mm2" and
// "mm3" have to stand before "mm", or "mm" would be taken and the digit left over. Case counts
// too, because "DM" gives "deutshmark" and "dm" gives "d\x82" "cim\x8Atre". The caller walks the
// rows up to the null abbreviation. The table is static, so the pointer stays valid and must not
// be freed.
const F2sUnit* f2s_units() { return kUnits; }

// Gathers the words that the tables and letter functions can put into the text for one table set:
// fixed words first, then unit letters, unit abbreviations, compounds and capitalised words.
// Repeats are kept; "gramme", for instance, comes from both the letter 'g' and the abbreviation
// "gr". The replacements in kAccented are not part of the list. A new word in one of the walked
// tables is picked up by itself, but a new unit letter must be added to the strings below as well.
std::vector<std::string> f2s_text_keys(bool setN) {
  std::vector<std::string> keys(std::begin(kFixedKeys), std::end(kFixedKeys));
  // This word belongs to set a only; the other fixed words are shared by both sets.
  if (!setN) keys.emplace_back("djinn");
  // Each letter here needs a case in f2s_glued_unit, because building a std::string from nullptr
  // is undefined behaviour. Capitals are enough, as that function ignores case.
  for (const char* letters = "AFHJMSV"; *letters != 0; ++letters) keys.emplace_back(f2s_glued_unit(*letters));
  // The case of these letters must match the labels in f2s_spaced_unit exactly: writing 'f' for
  // 'F' would hand a null pointer to the string constructor.
  for (const char* letters = "Fhjmsg"; *letters != 0; ++letters) keys.emplace_back(f2s_spaced_unit(*letters));
  for (const F2sUnit* u = kUnits; u->abbreviation != nullptr; ++u) {
    // The third column counts only for set n and only where it is filled. For "km", set n gives
    // "kilomaitre" and set a "kilom\x8Atre"; for "mm" the third column is null, so both sets give
    // "milim\x8Atre".
    keys.emplace_back(setN && u->wordN ? u->wordN : u->word);
  }
  // Only the joined form is added, not the two halves. Intermediate forms such as "nornor" are
  // included, since they are joined forms of their own rows.
  for (const F2sWordPair* p = f2s_compounds(setN); p->first != nullptr; ++p) keys.emplace_back(p->joined);
  for (const F2sWordReplacement* r = f2s_capitalised_words(setN); r->key != nullptr; ++r) {
    keys.emplace_back(r->replacement);
  }
  // The strings are copies owned by the caller, so changing the list leaves the static tables
  // untouched.
  return keys;
}

// The two tables differ in the spelling they expect as well as in their rows: "moi" with "m\x88me"
// is in set a, "moi" with "meme" in set n, both giving "moimem". The words compared must therefore
// come from text prepared for the same set.
const F2sWordPair* f2s_compounds(bool setN) { return setN ? kCompoundsN : kCompoundsA; }

const F2sWordReplacement* f2s_capitalised_words(bool setN) { return setN ? kCapitalisedN : kCapitalisedA; }

// This takes no set argument, so the caller has to restrict it to set a. Its results carry accent
// bytes, as "pres" becoming "pr\x8As", and the keys of set n are largely written without them.
const F2sWordReplacement* f2s_accented_words() { return kAccented; }

// Scans the rows in order and returns the replacement of the first equal key, so a duplicate key
// further down would have no effect. The table must end with a null key, or the scan runs past its
// end, and the key must be a non-null, zero-terminated string. The result points into static data
// and is not to be freed.
const char* f2s_replacement(const F2sWordReplacement* table, const char* key) {
  for (const F2sWordReplacement* r = table; r->key != nullptr; ++r) {
    // The comparison covers the whole word and is exact in case and accents: "cotes" doesn't match
    // the key "cote", and "EST" doesn't match "est". Only one step is made, so "e" yields "eu" and
    // is not carried on to "eyu".
    if (std::strcmp(r->key, key) == 0) return r->replacement;
  }
  // Null means that the table has no such key. Testing for it differs from comparing the result
  // with the key, because a row such as "suez" in set n returns a text equal to its key.
  return nullptr;
}
