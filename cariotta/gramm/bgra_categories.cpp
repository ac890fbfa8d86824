// The categories of one word: its lexicon bits and those of its singular
// and masculine forms, the bits of derivational endings and the guess by
// suffix.
#include <cstring>
#include <string_view>

#include "base/bounded.h"
#include "cariotta/gramm/bgra.h"
#include "cariotta/gramm/bgra_spelling.h"

namespace {

// Compared from the last character: most endings differ there.
bool ends_with(std::string_view word, std::string_view ending) {
  // This test keeps the index below from running under zero when the ending is longer than the
  // word.
  if (ending.size() > word.size()) return false;
  for (size_t k = 1; k <= ending.size(); ++k) {
    if (word[word.size() - k] != ending[ending.size() - k]) return false;
  }
  return true;
}

// An ending and what replaces it.
struct Ending {
  std::string_view from;
  const char* to;
};

// Applies the first rule whose ending the word has; false when none has.
template <size_t N>
bool replace_ending(std::string_view word, const Ending (&rules)[N], char* out, size_t cap) {
  // Table order decides, so a longer ending has to stand before a shorter one that it contains.
  for (const Ending& rule : rules) {
    if (!ends_with(word, rule.from)) continue;
    kvx::bounded_copy_n(out, cap, word.data(), word.size() - rule.from.size());
    kvx::bounded_append(out, cap, rule.to);
    return true;
  }
  return false;
}

// The specific endings come before the general "as" and "s": "animais" becomes "animal" through
// "ais", and "senhoras" becomes "senhora" through "oras", where "as" would give "senhoro". The
// rule for "as" also changes gender, so "gatas" becomes "gato".
constexpr Ending kPlurals[] = {
    {"a~os", "a~o"}, {"a~s", "a~"},   {"o~es", "a~o"}, {"ais", "al"},   {"a~es", "a~o"}, {"'veis", "'vel"},
    {"e'is", "el"},  {"o'is", "ol"},  {"uis", "ul"},   {"uns", "um"},   {"ins", "im"},   {"ens", "em"},
    {"ans", "am"},   {"ons", "om"},   {"eis", "il"},   {"is", "il"},    {"es", ""},      {"oras", "ora"},
    {"e'ias", "eu"}, {"oas", "a~o"},  {"onas", "a~o"}, {"esas", "e^s"}, {"umas", "um"},  {"as", "o"},
    {"s", ""},
};

// The bare "a" must stay last: "professora" becomes "professor" through "ora", while "gata" falls
// through to "gato".
constexpr Ending kFeminines[] = {
    {"ona", "a~o"}, {"a~", "a~o"}, {"ora", "or"}, {"oa", "a~o"}, {"esa", "e^s"}, {"e'ia", "eu"}, {"uma", "um"}, {"a", "o"},
};

// Endings and the bits they give.
struct Suffix {
  std::string_view ending;
  int32_t bits;
};

// The value 5 is noun plus adjective. "zinho" stands before "inho", so "cafezinho" is a noun only
// (1) and "gatinho" gets 5.
constexpr Suffix kDerivations[] = {
    {"a~os", 5},    {"zinho", 1},   {"zinha", 1},   {"zinhos", 1},  {"zinhas", 1},  {"inho", 5},
    {"inha", 5},    {"inhos", 5},   {"inhas", 5},   {"acho", 1},    {"ebre", 1},    {"ejo", 1},
    {"eta", 1},     {"isco", 1},    {"ulo", 1},     {"ac,a", 1},    {"arra", 1},    {"ona", 1},
    {"uc,a", 1},    {"achos", 1},   {"ebres", 1},   {"ejos", 1},    {"etas", 1},    {"iscos", 1},
    {"ulos", 1},    {"ac,as", 1},   {"arras", 1},   {"onas", 1},    {"uc,as", 1},   {"i'ssimo", 4},
    {"e'rrimo", 4}, {"i'limo", 4},  {"i'ssima", 4}, {"e'rrima", 4}, {"i'lima", 4},  {"i'ssimos", 4},
    {"e'rrimos", 4}, {"i'limos", 4}, {"i'ssimas", 4}, {"e'rrimas", 4}, {"i'limas", 4},
};

// "gem" precedes "em", so "viagem" is guessed a noun (1) and "comem" a verb (2).
constexpr Suffix kGuesses[] = {
    {"'vel", 4},  {"'veis", 4}, {"am", 2},    {"mos", 2},    {"ei", 2},   {"ou", 2},   {"ra'", 2},
    {"ra's", 2},  {"sse", 2},   {"gem", 1},   {"em", 2},     {"mente", 64}, {"mento", 1}, {"mentos", 1},
    {"ista", 5},  {"istas", 5}, {"ico", 5},   {"icos", 5},   {"ica", 5},  {"icas", 5}, {"do", 5},
    {"dos", 5},   {"da", 5},    {"das", 5},
};

template <size_t N>
int32_t suffix_bits(std::string_view word, const Suffix (&suffixes)[N]) {
  for (const Suffix& s : suffixes) {
    if (ends_with(word, s.ending)) return s.bits;
  }
  return 0;
}

constexpr std::string_view kDeterminers[] = {
    "o",     "os",     "a",      "as",      "um",     "uma",    "uns",    "umas",   "este",    "estes",
    "esta",  "estas",  "esse",   "essa",    "esses",  "essas",  "aquele", "aquela", "aqueles", "aquelas",
    "meu",   "meus",   "minha",  "minhas",  "teu",    "teus",   "tua",    "tuas",   "seu",     "seus",
    "sua",   "suas",   "nosso",  "nossos",  "nossa",  "nossas", "vosso",  "vossos", "vossa",   "vossas",
    "do",    "dos",    "da",     "das",     "no",     "nos",    "na",     "nas",
};

// strchr also finds the terminating NUL, so that character has to be ruled out first.
bool is_punctuation_start(char c) { return c != '\0' && std::strchr(",.;?!-:\"", c) != nullptr; }

// Removes every h that follows an e or an o.
void drop_silent_h(char* text) {
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p) {
    // Looks at the last character kept, not the last one read, so a run such as "ehh" loses both
    // letters. The h of "lh" or "nh" stays.
    if (*p == 'h' && out > text && (out[-1] == 'e' || out[-1] == 'o')) continue;
    *out++ = *p;
  }
  *out = '\0';
}

}  // namespace

bool bgra_is_determiner(const char* word) {
  char lower[16];
  // A word that does not fit cannot be a determiner, as the longest entries, such as "aquelas",
  // have seven letters. Stopping here avoids comparing a cut copy.
  if (kvx::bounded_copy(lower, sizeof lower, word) >= sizeof lower) return false;
  for (char* p = lower; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  }
  const std::string_view word_view(lower);
  for (std::string_view d : kDeterminers) {
    if (d == word_view) return true;
  }
  return false;
}

void bgra_singular(const char* word, char* out, size_t cap) {
  if (!replace_ending(word, kPlurals, out, cap)) kvx::bounded_copy(out, cap, word);
}

void bgra_masculine(const char* word, char* out, size_t cap) {
  if (!replace_ending(word, kFeminines, out, cap)) kvx::bounded_copy(out, cap, word);
}

int32_t bgra_derivation(const char* word) { return suffix_bits(word, kDerivations); }

int32_t bgra_guess_by_suffix(const char* word) { return suffix_bits(word, kGuesses); }

// Collects bits from the lexicon for the word and its reduced forms, adds those of derivational
// endings, and guesses by suffix only if all of that gives nothing. The text itself loses its
// silent h but keeps its case, which bgra_disambiguate reads later.
void bgra_categorise(const BgraLexicon& lexicon, BgraWork* work, bool first) {
  work->bits = 0;
  if (work->text[0] == '\0') return;
  drop_silent_h(work->text);
  const char c = work->text[0];
  if (is_punctuation_start(c)) {
    work->bits = BGRA_PUNCTUATION;
    return;
  }
  // Inside a phrase a capital settles the category without a lookup. The first word goes on to the
  // lexicon, since its capital may come from its position alone.
  if (c >= 'A' && c <= 'Z' && !first) {
    work->bits = BGRA_CAPITAL;
    return;
  }
  char lower[sizeof work->text];
  kvx::bounded_copy(lower, sizeof lower, work->text);
  bgra_lower(lower);
  char word[BGRA_KEY_SIZE * 2];
  bgra_transliterate(lower, word, sizeof word);
  // The extra bytes leave room for a replacement longer than its ending, as when "oa" becomes
  // "a~o".
  char form[sizeof word + 8];
  int32_t d = lexico_lookup(lexicon, word);
  if (ends_with(word, "s")) {
    bgra_singular(word, form, sizeof form);
    // The masks limit what a reduced form may pass on. 21 is noun, adjective and pronoun; none of
    // the masks used here includes the verb bit, so only the word's own entry, a derivation or the
    // guess could bring it in.
    d |= lexico_lookup(lexicon, form) & 21;
    // Also tries the word with just its s removed, because the plural rules may have changed more:
    // "gatas" gives "gato" above and "gata" here. 1053 adds article and contraction to the bits of
    // 21.
    kvx::bounded_copy_n(form, sizeof form, word, std::strlen(word) - 1);
    d |= lexico_lookup(lexicon, form) & 1053;
  }
  bgra_masculine(word, form, sizeof form);
  d |= lexico_lookup(lexicon, form) & 53;
  // Reads the ending as an augmentative: "carra~o" is looked up as "carro", and only noun and
  // adjective bits (5) are taken.
  if (ends_with(word, "a~o")) {
    kvx::bounded_copy_n(form, sizeof form, word, std::strlen(word) - 3);
    kvx::bounded_append(form, sizeof form, "o");
    d |= lexico_lookup(lexicon, form) & 5;
  }
  const int32_t g = bgra_derivation(word);
  work->bits = (d | g) != 0 ? (d | g) : bgra_guess_by_suffix(word);
}

// The lowest bit wins, so a word left with several categories gets the smallest class: 5 gives 0,
// and 1040 (16 + 1024) gives 4.
int bgra_class_of(int32_t bits) {
  for (int i = 0; i < 13; ++i) {
    if ((bits & (1 << i)) != 0) return i;
  }
  return 13;
}
