// The seed of the grammatical lexicon from a word list (see bgra_seed.h).
#include "cariotta/gramm/lexbuild/bgra_seed.h"

#include <sstream>
#include <vector>

#include "cariotta/gramm/bgra_spelling.h"
#include "cariotta/gramm/lexbuild/bgra_lexsource.h"
#include "global/lib_ucs/lexsource.h"
#include "global/lib_ucs/ucs_utf8.h"

namespace {

// The values are those of bgra_category_bit: noun 1, adjective 4 and, below, verb 2.
constexpr int32_t kNominal = 1 | 4;  // noun and adjective
constexpr int32_t kVerb = 2;

// The size test comes first because the subtraction is unsigned and would wrap for a word shorter
// than the ending.
bool ends_with(const std::string& word, const std::string& ending) {
  return word.size() >= ending.size() && word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

// The cut must not exceed the word's length, which callers ensure by testing the ending first.
std::string stem_of(const std::string& word, size_t cut) { return word.substr(0, word.size() - cut); }

bool is_vowel(char c) { return std::string("aeiou\xE1\xE0\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA").find(c) != std::string::npos; }

// The plurals a singular may take.
std::vector<std::string> plurals(const std::string& w) {
  // Guards the call of back() below, which needs a non-empty word.
  if (w.empty()) return {};
  // Must precede the vowel test, which would see the final o and offer only -s. All three plurals
  // are returned, since the spelling does not tell which one is in use; the word list picks later.
  if (ends_with(w, "\xE3o")) {
    // The literals below are split after the escape because a following e would be read as one
    // more hex digit.
    const std::string s = stem_of(w, 2);
    return {s + "\xF5" "es", s + "\xE3" "es", s + "\xE3os"};
  }
  const char last = w.back();
  if (is_vowel(last)) return {w + "s"};
  if (ends_with(w, "al")) return {stem_of(w, 1) + "is"};
  // Both spellings are offered: papel gives papéis and papeis, and a form missing from the word
  // list is never added.
  if (ends_with(w, "el")) return {stem_of(w, 2) + "\xE9is", stem_of(w, 2) + "eis"};
  if (ends_with(w, "ol")) return {stem_of(w, 2) + "\xF3is"};
  if (ends_with(w, "ul")) return {stem_of(w, 1) + "is"};
  // Funil gives funis and funeis, fácil gives fácis and fáceis; again the list decides.
  if (ends_with(w, "il")) return {stem_of(w, 1) + "s", stem_of(w, 2) + "eis"};
  if (last == 'm') return {stem_of(w, 1) + "ns"};
  // Must precede the test for a final s, which would keep the accent: inglês has to give ingleses.
  if (ends_with(w, "\xEAs")) return {stem_of(w, 2) + "eses"};
  if (last == 'r' || last == 'z' || last == 's' || last == 'n') return {w + "es"};
  return {};
}

// The feminine forms of a masculine singular.
std::vector<std::string> feminines(const std::string& w) {
  // Tested before the plain -o, which would turn leão into leãa instead of leã and leona.
  if (ends_with(w, "\xE3o")) return {stem_of(w, 2) + "\xE3", stem_of(w, 2) + "ona"};
  if (ends_with(w, "o")) return {stem_of(w, 1) + "a"};
  if (ends_with(w, "or")) return {w + "a"};
  if (ends_with(w, "\xEAs")) return {stem_of(w, 2) + "esa"};
  if (ends_with(w, "eu")) return {stem_of(w, 2) + "eia"};
  return {};
}

// The regular endings of a conjugation: -ar, -er, -ir.
struct Conjugation {
  const char* infinitive;
  // Each ending follows the lemma without its two-letter infinitive ending, so the future repeats
  // those letters: falar gives fal + arei.
  std::vector<const char*> endings;
  std::vector<const char*> participle;
  const char* gerund;
};

const Conjugation kConjugations[] = {
    {"ar",
     {"o", "as", "a", "amos", "ais", "am", "ei", "aste", "ou", "astes", "aram", "ava", "avas", "\xE1vamos",
      "\xE1veis", "avam", "arei", "ar\xE1s", "ar\xE1", "aremos", "areis", "ar\xE3o", "aria", "arias", "ar\xED" "amos",
      "ar\xED" "eis", "ariam", "e", "es", "emos", "eis", "em", "asse", "asses", "\xE1ssemos", "\xE1sseis", "assem", "ares",
      "armos", "ardes", "arem"},
     {"ado", "ada", "ados", "adas"},
     "ando"},
    {"er",
     {"o", "es", "e", "emos", "eis", "em", "i", "este", "eu", "estes", "eram", "ia", "ias", "\xED" "amos", "\xED" "eis",
      "iam", "erei", "er\xE1s", "er\xE1", "eremos", "ereis", "er\xE3o", "eria", "erias", "er\xED" "amos", "er\xED" "eis",
      "eriam", "a", "as", "amos", "ais", "am", "esse", "esses", "\xEAssemos", "\xEAsseis", "essem", "eres", "ermos",
      "erdes", "erem"},
     {"ido", "ida", "idos", "idas"},
     "endo"},
    {"ir",
     {"o", "es", "e", "imos", "is", "em", "i", "iste", "iu", "istes", "iram", "ia", "ias", "\xED" "amos", "\xED" "eis",
      "iam", "irei", "ir\xE1s", "ir\xE1", "iremos", "ireis", "ir\xE3o", "iria", "irias", "ir\xED" "amos", "ir\xED" "eis",
      "iriam", "a", "as", "amos", "ais", "am", "isse", "isses", "\xEDssemos", "\xEDsseis", "issem", "ires", "irmos",
      "irdes", "irem"},
     {"ido", "ida", "idos", "idas"},
     "indo"},
};

}  // namespace

std::map<std::string, int32_t> bgra_inflections(const std::string& lemma, int32_t bits) {
  std::map<std::string, int32_t> forms;
  // Bits are merged when a form is reached twice: for jantar as noun and verb, jantares comes from
  // the plural with 1 and from the ending -ares with 2, and ends with 3. The lemma itself is left
  // out.
  const auto add = [&](const std::string& form, int32_t b) {
    if (form != lemma && b != 0) forms[form] |= b;
  };
  if ((bits & kNominal) != 0) {
    // Masks out the verb bit, so that a plural or feminine gets only the nominal bits its lemma
    // has.
    const int32_t b = bits & kNominal;
    for (const std::string& p : plurals(lemma)) add(p, b);
    for (const std::string& f : feminines(lemma)) {
      add(f, b);
      // The feminine goes through the same plural rules: leona gives leonas.
      for (const std::string& p : plurals(f)) add(p, b);
    }
  }
  if ((bits & kVerb) != 0) {
    for (const Conjugation& c : kConjugations) {
      // A verb whose lemma ends in none of the three infinitives gets no forms.
      if (!ends_with(lemma, c.infinitive)) continue;
      const std::string stem = stem_of(lemma, 2);
      for (const char* e : c.endings) add(stem + e, kVerb);
      // A participle carries 2 | 4 = 6, verb and adjective.
      for (const char* e : c.participle) add(stem + e, kVerb | 4);
      add(stem + c.gerund, kVerb);
    }
  }
  return forms;
}

bool bgra_build_seeded_text(const std::string& source, const std::string& word_list, std::string* out,
                            std::string* error, int* seeded) {
  std::vector<BgraEntry> entries;
  if (!bgra_read_source(source, &entries, error)) return false;
  std::map<std::string, int32_t> known;
  for (const BgraEntry& e : entries) known[e.word] |= e.bits;
  std::map<std::string, int32_t> forms;
  // All forms are made from the source's lemmas before the list is read, so a word added from the
  // list is not inflected in its turn. Lemmas that share a form pool their bits.
  for (const auto& [word, bits] : known) {
    for (const auto& [form, b] : bgra_inflections(word, bits)) forms[form] |= b;
  }
  *seeded = 0;
  std::istringstream list(word_list);
  for (std::string line; std::getline(list, line);) {
    std::string word;
    // A list line that is blank or cannot be converted is skipped, whereas a fault in the source
    // stops the build.
    if (!ucs_utf8_to_cp1252(std::string(lexsource::trim(line)), &word) || word.empty()) continue;
    bgra_lower(word.data());
    const auto form = forms.find(word);
    if (form == forms.end() || known.count(word) != 0) continue;
    // Recording the word makes a repeated list line fail the test above; a second entry would be
    // refused by bgra_write_lexicon as a key given twice.
    known[word] = form->second;
    entries.push_back({word, form->second, 0});
    ++*seeded;
  }
  // An added word whose key clashes with another or whose record is too long fails the whole build
  // here, with no line number in the error.
  return bgra_write_lexicon(entries, out, error);
}
