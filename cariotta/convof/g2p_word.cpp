// The letter rules of the grapheme-to-phoneme conversion, the joins between
// words and the conversion of a phrase's words.
//
// The rule table has one row per rule, grouped by letter in the order they
// are tried: the first row of the current letter that applies appends its
// tokens and moves on by the letters it consumes. Letters are ISO 8859-1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/bounded.h"
#include "cariotta/convof/syc_fon.h"

namespace {

// The 50-letter alphabets: ASCII letters, then A/E/I/O/U with acute, grave,
// circumflex, tilde (A, O) and diaeresis, C with cedilla and N with tilde.
constexpr char kUpper[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC1\xC0\xC2\xC3\xC4\xC9\xC8\xCA\xCB\xCD\xCC\xCE\xCF\xD3\xD2\xD4\xD5\xD6\xDA\xD9\xDB\xDC\xC7\xD1";
constexpr char kLower[] =
    "abcdefghijklmnopqrstuvwxyz"
    "\xE1\xE0\xE2\xE3\xE4\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF5\xF6\xFA\xF9\xFB\xFC\xE7\xF1";
static_assert(sizeof kUpper == 51 && sizeof kLower == 51, "two alphabets of 50 letters");

// Vowels (a, e, i, o, u with their accents, y) and consonants (with c
// cedilla).
constexpr const char* kVow = "a\xE1\xE0\xE2\xE3" "e\xE9\xEA" "i\xED" "o\xF3\xF4\xF5" "u\xFA\xFC" "y";
constexpr const char* kCons = "bc\xE7" "dfghjklmnpqrstvwxz";
constexpr const char* kFrontVowels = "e\xE9\xEA" "i\xED";  // e, i and their accents after g, q
constexpr const char* kHardAfterC = "a\xE1\xE2\xE3" "o\xF3\xF4" "u\xFA" "rlntz";
constexpr const char* kSoftAfterC = "ei\xEA\xE9\xED";
// The vowels whose accent writes the stress: a with acute, grave, circumflex
// or tilde, e with acute or circumflex, i, o (acute, circumflex, tilde), u.
constexpr const char* kStressMarked = "\xE1\xE0\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA";

// The endings after a stressed e or o that make it open (janela, aberta,
// leve; loja, forte, mora, nossos). A plural s may follow an ending that
// ends in a vowel; the endings in "os" are plurals whose singular has the
// closed vowel (novo, novos).
constexpr const char* kOpenEEndings[] = {"la",  "va",  "ve",  "ga",  "ca",  "ra",  "ro",  "bre", "dra", "rta", "rto",
                                         "rte", "rna", "rno", "rva", "rve", "rsa", "rso", "sta", "ste", "sto"};
constexpr const char* kOpenOEndings[] = {"la",  "ta",  "te",   "va",   "ve",  "vos", "bra", "ca",   "da",  "de",  "ga",
                                         "ja",  "ra",  "se",   "sos",  "gos", "lhos", "rpos", "rda", "rma", "rna",
                                         "rnos", "rte", "rta", "rtos", "lta", "sta", "stos", "ssa", "ssos"};

// The word around the current letter.
struct Around {
  const unsigned char* w;
  int n;
  int i;

  int at(int k) const {
    const int j = i + k;
    return j >= 0 && j < n ? w[j] : 0;
  }
  bool is(int k, int c) const { return at(k) == c; }
  bool in(int k, const char* set) const {
    const int c = at(k);
    return c != 0 && std::strchr(set, c) != nullptr;
  }
  bool vow(int k) const { return in(k, kVow); }
  bool cons(int k) const { return in(k, kCons); }
  // The letter at +k is the word's last.
  bool last(int k) const { return i + k == n - 1; }
  // No letter follows the current one.
  bool end() const { return last(0); }
  // Every letter after +k is an s (or none is left).
  bool only_s_after(int k) const {
    for (int j = i + k + 1; j < n; ++j) {
      if (w[j] != 's') return false;
    }
    return true;
  }
  bool m_or_n(int k) const { return is(k, 'm') || is(k, 'n'); }
  bool r_or_z(int k) const { return is(k, 'r') || is(k, 'z'); }
  // The letter at +k is the last, or only a plural s follows it.
  bool last_or_plural(int k) const { return last(k) || (i + k == n - 2 && w[n - 1] == 's'); }
  // The letters after the current one are rest, or rest and a plural s
  // when rest ends in a vowel.
  bool tail_is(const char* rest) const {
    const size_t length = std::strlen(rest);
    const int after = n - i - 1;
    if (std::memcmp(w + i + 1, rest, std::min<size_t>(length, static_cast<size_t>(after))) != 0) return false;
    if (static_cast<size_t>(after) == length) return true;
    return static_cast<size_t>(after) == length + 1 && w[n - 1] == 's' && length > 0 &&
           std::strchr(kVow, rest[length - 1]) != nullptr;
  }
  // The word writes its stress: a vowel with an acute, grave or circumflex
  // accent or a tilde.
  bool written_stress() const {
    for (int j = 0; j < n; ++j) {
      if (w[j] != 0 && std::strchr(kStressMarked, w[j]) != nullptr) return true;
    }
    return false;
  }
  // The vowel letters after +k.
  int vowels_after(int k) const {
    int count = 0;
    for (int j = i + k + 1; j < n; ++j) count += w[j] != 0 && std::strchr(kVow, w[j]) != nullptr ? 1 : 0;
    return count;
  }
};

using Test = bool (*)(const Around&);

struct Rule {
  const char* letters;  // the letters the row is for
  Test applies;
  const char* tokens;
  int consumed;
};

constexpr bool always(const Around&) { return true; }

template <size_t N>
bool tail_in(const Around& a, const char* const (&endings)[N]) {
  for (const char* ending : endings) {
    if (a.tail_is(ending)) return true;
  }
  return false;
}

// A stressed e before an ending that opens it; teve, chega keep theirs
// closed. The rows of both mark the vowel stressed: a coda l after it is
// read uu, which the default stress would count as the vowel before the
// last (volta).
bool open_e(const Around& a) {
  if (a.written_stress() || !tail_in(a, kOpenEEndings)) return false;
  if (a.is(-1, 't') && a.tail_is("ve")) return false;
  return !(a.is(-1, 'h') && a.tail_is("ga"));
}

// A stressed o before an ending that opens it; the agent nouns in -dora,
// -tora, -sora and senhora keep theirs closed (but adora, decora, demora).
bool open_o(const Around& a) {
  if (a.written_stress() || !tail_in(a, kOpenOEndings)) return false;
  if (!a.tail_is("ra")) return true;
  const bool agent = a.in(-1, "dts") && a.i >= 3;
  return !agent && !(a.is(-1, 'h') && a.is(-2, 'n'));
}

// The e of a word-initial es or ex before a consonant when the stress falls
// after it (escola, estrada, explicar; not esta, este).
bool unstressed_initial_es(const Around& a) {
  if (a.i != 0 || !a.in(1, "sx") || !a.cons(2) || (a.is(1, 's') && a.is(2, 's'))) return false;
  const int last = a.w[a.n - 1];
  return a.vowels_after(2) >= 2 || a.written_stress() || std::strchr("rlziu", last) != nullptr;
}

// Latin-1 letters with accents, as one-letter strings for the table.
#define A_GRAVE "\xE0"
#define A_ACUTE "\xE1"
#define A_CIRC "\xE2"
#define A_TILDE "\xE3"
#define C_CED "\xE7"
#define E_ACUTE "\xE9"
#define E_CIRC "\xEA"
#define I_ACUTE "\xED"
#define O_ACUTE "\xF3"
#define O_CIRC "\xF4"
#define O_TILDE "\xF5"
#define U_ACUTE "\xFA"
#define U_DIAER "\xFC"

constexpr Rule kRules[] = {
    {"a", [](const Around& a) { return a.is(1, 'n') && a.is(2, 'h'); }, "a~ n^", 3},
    {"a", [](const Around& a) { return a.is(1, 'i') && a.is(2, 'u'); }, "aa 'ii uu", 3},
    {"a", [](const Around& a) { return a.is(1, 'm') && a.vow(2) && a.only_s_after(2); }, "a~ mm", 2},
    {"a", [](const Around& a) { return a.is(1, 'n') && a.vow(2) && a.only_s_after(2); }, "a~ nn", 2},
    {"a", [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "a~", 2},
    {"a", [](const Around& a) { return a.is(1, 'm') && a.last(1); }, "a~ uu", 2},
    {"a", [](const Around& a) { return a.is(1, 'n') && a.last(1); }, "'a~", 2},
    {"a", [](const Around& a) { return a.r_or_z(1) && a.last(1); }, "'aa", 1},
    {"a", always, "aa", 1},
    {"b", always, "bb", 1},
    {"c", [](const Around& a) { return a.is(1, 'h'); }, "SS", 2},
    {"c", [](const Around& a) { return a.in(1, kHardAfterC); }, "kk", 1},
    {"c", [](const Around& a) { return a.in(1, kSoftAfterC); }, "ss", 1},
    {"c", always, "kk ii", 1},
    {"d", [](const Around& a) { return a.is(1, 'e') && a.only_s_after(1); }, "dZ ii", 2},
    {"d", [](const Around& a) { return a.is(1, 'i') || a.is(1, 'y'); }, "dZ", 1},
    {"d", always, "dd", 1},
    {"e", unstressed_initial_es, "ii", 1},
    {"e", [](const Around& a) { return a.is(1, 'n') && a.is(2, 'h'); }, "e~ n^", 3},
    {"e", [](const Around& a) { return a.m_or_n(1) && (a.cons(2) || a.last(1)); }, "e~", 2},
    {"e", [](const Around& a) { return a.is(1, 'h'); }, "'EE", 2},
    {"e", open_e, "'EE", 1},
    {"e", [](const Around& a) { return a.is(-2, 'e') && a.is(-1, 'l') && a.is(1, 't') && a.is(2, 'r') && a.is(3, 'o'); },
     "EE", 1},
    {"e", [](const Around& a) { return a.is(-1, 'a') && a.is(1, 'r') && a.is(2, 'o'); }, "EE", 1},
    {"e",
     [](const Around& a) {
       return a.is(1, 's') && a.is(2, 't') && a.is(3, 'r') && a.in(4, "eao") && a.last_or_plural(4);
     },
     "EE", 1},
    {"e", [](const Around& a) { return a.in(1, "gq") && a.is(2, 'u') && a.is(3, 'e') && a.last_or_plural(3); }, "EE", 1},
    {"e",
     [](const Around& a) {
       // -esse keeps its e closed (esse, nesse, tivesse); -essa opens it.
       const bool pair = (a.is(1, 'r') && a.is(2, 'r')) || (a.is(1, 's') && a.is(2, 's') && a.is(3, 'a')) ||
                         (a.is(1, 's') && a.is(2, 'c')) || (a.is(1, 'c') && a.is(2, 'h'));
       return pair && a.in(3, "ae") && a.last_or_plural(3);
     },
     "EE", 1},
    {"e", [](const Around& a) { return a.only_s_after(0); }, "ii", 1},
    {"e", [](const Around& a) { return a.r_or_z(1) && a.last(1); }, "'ee", 1},
    {"e", [](const Around& a) { return a.is(1, 'l') && a.last(1); }, "EE", 1},
    {"e", [](const Around& a) { return a.is(1, 'l') && a.cons(2) && !a.is(2, 'h'); }, "'EE", 1},
    {"e", [](const Around& a) { return a.m_or_n(1); }, "e~", 1},
    {"e", always, "ee", 1},
    {"f", always, "ff", 1},
    {"g", [](const Around& a) { return a.is(1, 'u') && a.in(2, kFrontVowels); }, "gg", 2},
    {"g", [](const Around& a) { return a.end(); }, "gg ii", 1},
    {"g", [](const Around& a) { return a.is(1, 0xFC); }, "gg UU", 2},
    {"g", [](const Around& a) { return a.in(1, kFrontVowels); }, "ZZ", 1},
    {"g", always, "gg", 1},
    {"h", always, "", 1},
    {"iy", [](const Around& a) { return a.is(1, 'n') && a.is(2, 'h'); }, "i~ n^", 3},
    {"iy", [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "i~", 2},
    {"iy", [](const Around& a) { return a.is(1, 'm') && a.last(1); }, "'i~", 2},
    {"iy", [](const Around& a) { return a.r_or_z(1) && a.last(1); }, "'ii", 1},
    {"iy", always, "ii", 1},
    {"j", always, "ZZ", 1},
    {"k", [](const Around& a) { return a.end(); }, "kk ii", 1},
    {"k", always, "kk", 1},
    {"l", [](const Around& a) { return a.is(1, 'h'); }, "l^", 2},
    {"l", [](const Around& a) { return a.end() || a.cons(1); }, "uu", 1},
    {"l", always, "ll", 1},
    {"m", always, "mm", 1},
    {"n", [](const Around& a) { return a.is(1, 'h'); }, "n^", 2},
    {"n", always, "nn", 1},
    {"o", [](const Around& a) { return a.is(1, 'n') && a.is(2, 'h'); }, "o~ n^", 3},
    {"o", [](const Around& a) { return a.m_or_n(1) && (a.cons(2) || a.last(1)); }, "o~", 2},
    {"o", [](const Around& a) { return a.is(1, 'h'); }, "OO", 2},
    {"o", open_o, "'OO", 1},
    {"o", [](const Around& a) { return a.is(1, 's') && a.is(2, 'a') && a.last_or_plural(2); }, "OO", 1},
    {"o", [](const Around& a) { return a.is(1, 'l') && a.last(1) && !a.written_stress(); }, "OO", 1},
    {"o", [](const Around& a) { return a.only_s_after(0); }, "uu", 1},
    {"o", [](const Around& a) { return a.r_or_z(1) && a.last(1); }, "'oo", 1},
    {"o", [](const Around& a) { return a.is(1, 'o'); }, "", 1},
    {"o", always, "oo", 1},
    {"p", [](const Around& a) { return a.is(1, 'h'); }, "ff", 2},
    {"p", always, "pp", 1},
    {"q", [](const Around& a) { return a.is(1, 'u') && a.in(2, kFrontVowels); }, "kk", 2},
    {"q", [](const Around& a) { return a.is(1, 0xFC); }, "kk uu", 2},
    {"q", always, "kk", 1},
    {"r", [](const Around& a) { return a.i > 0 && a.is(1, 'r') && a.vow(2); }, "RR", 2},
    {"r", [](const Around& a) { return a.i > 0 && a.vow(1); }, "r^", 1},
    {"r", [](const Around& a) { return a.i > 0 && a.vow(-1) && a.cons(1); }, "rr", 1},
    {"r", [](const Around& a) { return a.in(-2, "oe") && a.is(-1, 'n'); }, "RR", 1},
    {"r", [](const Around& a) { return a.end(); }, "rr", 1},
    {"r", always, "RR", 1},
    {"s", [](const Around& a) { return a.is(1, 'c') && a.in(2, "ei"); }, "ss", 2},
    {"s", [](const Around& a) { return a.is(1, 's'); }, "ss", 2},
    {"s", [](const Around& a) { return a.is(1, 'h'); }, "SS", 2},
    {"s", [](const Around& a) { return a.vow(-1) && a.vow(1); }, "zz", 1},
    {"s",
     [](const Around& a) {
       return a.is(-4, 't') && a.is(-3, 'r') && a.in(-2, "a\xE2\xE1") && a.is(-1, 'n') && a.vow(1);
     },
     "zz", 1},
    {"s", [](const Around& a) { return a.in(1, "bdgjlmnv"); }, "zz", 1},
    {"s", always, "ss", 1},
    {"t", [](const Around& a) { return a.is(1, 'e') && a.only_s_after(1); }, "tS ii", 2},
    {"t", [](const Around& a) { return a.is(1, 'i'); }, "tS", 1},
    {"t", always, "tt", 1},
    {"u", [](const Around& a) { return a.is(1, 'i') && a.is(2, 'u'); }, "uu 'ii uu", 3},
    // muito, muita: the nasal diphthong of the word.
    {"u", [](const Around& a) { return a.i == 1 && a.is(-1, 'm') && a.is(1, 'i') && (a.tail_is("ito") || a.tail_is("ita")); },
     "'u~ ii", 2},
    {"u", [](const Around& a) { return a.is(1, 'n') && a.is(2, 'h'); }, "u~ n^", 3},
    {"u", [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "u~", 2},
    {"u", [](const Around& a) { return a.m_or_n(1) && a.last(1); }, "'u~", 2},
    {"u", [](const Around& a) { return a.is(1, 'z') && a.last(1); }, "'UU", 1},
    {"u", always, "uu", 1},
    {"vw", always, "vv", 1},
    {"x", [](const Around& a) { return a.i == 1 && a.in(-1, "e\xEA") && a.vow(1); }, "zz", 1},
    {"x", [](const Around& a) { return a.is(-1, 'e') && a.in(1, "cpt"); }, "ss", 1},
    {"x", [](const Around& a) { return a.is(-2, 'e') && a.is(-1, 'h') && (a.end() || a.vow(1)); }, "kk ss", 1},
    // s in próximo, máximo, aproximar, auxílio.
    {"x", [](const Around& a) { return a.vow(-1) && a.is(1, 'i') && a.is(2, 'm'); }, "ss", 1},
    {"x", [](const Around& a) { return a.is(-2, 'a') && a.is(-1, 'u') && a.vow(1); }, "ss", 1},
    // ks in fixo, reflexo, complexo, anexo, sexo, oxigênio, tóxico, táxi.
    {"x", [](const Around& a) { return a.is(-2, 'f') && a.is(-1, 'i'); }, "kk ss", 1},
    {"x", [](const Around& a) { return a.in(-2, "lns") && a.is(-1, 'e') && a.vow(1); }, "kk ss", 1},
    {"x", [](const Around& a) { return a.in(-1, "o\xF3\xE1") && a.in(1, "i\xED"); }, "kk ss", 1},
    {"x", [](const Around& a) { return !a.end(); }, "SS", 1},
    {"x", always, "kk ss", 1},
    {"z", [](const Around& a) { return a.end(); }, "ss", 1},
    {"z", always, "zz", 1},
    {A_GRAVE, always, "'aa AA", 1},
    {A_ACUTE, always, "'AA", 1},
    {A_CIRC, [](const Around& a) { return a.is(1, 'm') && a.vow(2); }, "'a~ mm", 2},
    {A_CIRC, [](const Around& a) { return a.is(1, 'n') && a.vow(2); }, "'a~ nn", 2},
    {A_CIRC, [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "'a~", 2},
    {A_CIRC, always, "'a~", 1},
    {A_TILDE, always, "'a~", 1},
    {C_CED, always, "ss", 1},
    {E_ACUTE, [](const Around& a) { return a.is(1, 'm') && a.last(1); }, "'e~", 2},
    {E_ACUTE, [](const Around& a) { return a.is(1, 'n'); }, "'e~", 2},
    {E_ACUTE, always, "'EE", 1},
    {E_CIRC, [](const Around& a) { return a.is(1, 'n') && a.vow(2); }, "'ee nn", 2},
    {E_CIRC, [](const Around& a) { return a.is(1, 'm') && a.vow(2); }, "'ee mm", 2},
    {E_CIRC, [](const Around& a) { return a.is(1, 'n') && a.cons(2); }, "'e~", 2},
    {E_CIRC, [](const Around& a) { return a.is(1, 'm'); }, "e~", 2},
    {E_CIRC, always, "'ee", 1},
    {I_ACUTE, [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "'i~", 2},
    {I_ACUTE, always, "'II", 1},
    {O_ACUTE, always, "'OO", 1},
    {O_CIRC, [](const Around& a) { return a.m_or_n(1) && a.cons(2); }, "'o~", 2},
    {O_CIRC, always, "'oo", 1},
    {O_TILDE, always, "'o~", 1},
    {U_ACUTE, [](const Around& a) { return a.is(1, 'n') && a.cons(2); }, "'u~", 2},
    {U_ACUTE, always, "'UU", 1},
    {U_DIAER, always, "ii", 1},
};

// The rows of each letter, in the table's order: a letter is tried against
// its own rows only.
class RuleIndex {
 public:
  RuleIndex() {
    for (size_t r = 0; r < std::size(kRules); ++r) {
      for (const char* p = kRules[r].letters; *p != '\0'; ++p) {
        std::vector<uint16_t>& rows = m_rows[static_cast<unsigned char>(*p)];
        if (rows.empty() || rows.back() != r) rows.push_back(static_cast<uint16_t>(r));
      }
    }
  }
  const std::vector<uint16_t>& rows(int c) const { return m_rows[static_cast<unsigned char>(c)]; }

 private:
  std::array<std::vector<uint16_t>, 256> m_rows;
};

// The first row of the letter at the position that applies, or null for a
// letter without rows.
const Rule* rule_for(const Around& around) {
  static const RuleIndex index;
  for (const uint16_t r : index.rows(around.at(0))) {
    if (kRules[r].applies(around)) return &kRules[r];
  }
  return nullptr;
}

constexpr size_t kLimit = BFON_OUTPUT_SIZE - 1;  // 250 characters

// The letters of both alphabets.
bool is_letter(int c) { return c != 0 && (std::strchr(kLower, c) != nullptr || std::strchr(kUpper, c) != nullptr); }

// The index of the last letter of a converted string, or -1.
int last_letter(const std::string& s) {
  for (int k = static_cast<int>(s.size()) - 1; k >= 0; --k) {
    if (is_letter(static_cast<unsigned char>(s[static_cast<size_t>(k)]))) return k;
  }
  return -1;
}

// The first character of a converted string after blanks and apostrophes.
int first_sound(const std::string& s) {
  const size_t k = s.find_first_not_of(" '");
  return k == std::string::npos ? 0 : static_cast<unsigned char>(s[k]);
}

}  // namespace

void bfon_lower(char* word) {
  for (char* p = word; *p != '\0'; ++p) {
    if (const char* upper = std::strchr(kUpper, *p)) *p = kLower[upper - kUpper];
  }
}

int g2p_word(const char* word, char* out) {
  const auto* w = reinterpret_cast<const unsigned char*>(word);
  Around around{w, static_cast<int>(std::strlen(word)), 0};
  size_t used = 0;
  out[0] = '\0';
  int result = G2P_OK;
  while (around.i < around.n) {
    const Rule* rule = rule_for(around);
    char single[2] = {static_cast<char>(w[around.i]), '\0'};
    const char* tokens = rule != nullptr ? rule->tokens : single;
    const size_t n = std::strlen(tokens);
    if (n > 0) {
      if (used + n + 1 > kLimit) {
        result = G2P_TRUNCATED;
        break;
      }
      std::memcpy(out + used, tokens, n);
      out[used + n] = ' ';
      used += n + 1;
      out[used] = '\0';
    }
    around.i += rule != nullptr ? rule->consumed : 1;
  }
  if (used > 0 && out[used - 1] == ' ') out[used - 1] = '\0';
  return result;
}

void g2p_sandhi(std::vector<std::string>& converted) {
  for (size_t k = 0; k + 1 < converted.size(); ++k) {
    std::string& s = converted[k];
    const int last = last_letter(s);
    if (last < 1) continue;
    const auto at = static_cast<size_t>(last);
    const int next = first_sound(converted[k + 1]);
    if (next == 0) continue;
    if (s[at] == 's' && s[at - 1] == 's' && std::strchr("AabdEegIilmnOoUuvZ", next) != nullptr) {
      s[at - 1] = 'z';
      s[at] = 'z';
    } else if (s[at] == 'r' && s[at - 1] == 'r' && std::strchr("AaEeIiOoUu", next) != nullptr) {
      s[at] = '^';
    }
  }
}

bool transcribe_words(const std::vector<const char*>& words, std::vector<std::string>* converted) {
  bool truncated = false;
  converted->clear();
  for (const char* text : words) {
    char word[BRA_WORD_TEXT_SIZE];
    kvx::bounded_copy(word, sizeof word, text);
    bfon_lower(word);
    char out[BFON_OUTPUT_SIZE];
    if (bfon_convert_word(word, out) == G2P_TRUNCATED) truncated = true;
    converted->emplace_back(out);
  }
  g2p_sandhi(*converted);
  return truncated;
}
