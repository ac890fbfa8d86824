// The set-up's seed of the Dutch word lexicon (see freedict_seed.h).
#include "tools/dg2p_lexpack/freedict_seed.h"

#include <cstring>
#include <sstream>
#include <utility>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tools/dg2p_lexpack/lexpack.h"

namespace {

// IPA spellings (UTF-8) and the engine's phonemes, longest first where one
// begins another.
const std::pair<const char*, const char*> kIpa[] = {
    {"\xC9\x9B" "i\xCB\x98", "J"},       // ɛi˘
    {"\xC9\x9B\xC9\xAA", "J"},           // ɛɪ
    {"\xC9\x9B" "i", "J"},               // ɛi
    {"\xC9\x99\xCA\x8F", "Y"},           // əʏ
    {"\xC5\x93" "y", "Y"},               // œy
    {"\xC5\x93\xCA\x8F", "Y"},           // œʏ
    {"\xC9\x91" "u", "@"},               // ɑu
    {"\xCA\x8C" "u", "@"},               // ʌu
    {"\xC9\x94" "u", "@"},               // ɔu
    {"au", "@"},
    {"\xC9\x91" "i", "Aj"},              // ɑi
    {"ai", "aj"},
    {"oi", "oj"},
    {"ui", "uj"},
    {"a\xCB\x90", "a"},                  // aː
    {"\xC9\x91\xCB\x90", "a"},           // ɑː
    {"e\xCB\x90", "e"},                  // eː
    {"o\xCB\x90", "o"},                  // oː
    {"\xC3\xB8\xCB\x90", "\x94"},        // øː
    {"\xC9\x9B\xCB\x90", "\x90"},        // ɛː
    {"\xC9\x94\xCB\x90", "O"},           // ɔː
    {"i\xCB\x90", "i"},
    {"u\xCB\x90", "u"},
    {"y\xCB\x90", "y"},
    {"\xC9\xA4\xC2\xB0", "G"},           // ɤ° (the dictionary's ɣ)
    {"\xC9\xA4", "G"},                   // ɤ
    {"\xC9\xA3", "G"},                   // ɣ
    {"\xC9\x91", "A"},                   // ɑ
    {"\xC9\x9B", "E"},                   // ɛ
    {"\xC9\x99", "$"},                   // ə
    {"\xC9\xAA", "I"},                   // ɪ
    {"\xC9\x94", "O"},                   // ɔ
    {"\xCA\x8F", "^"},                   // ʏ
    {"\xC9\xB5", "^"},                   // ɵ
    {"\xCA\x8C", "^"},                   // ʌ
    {"\xC3\xB8", "\x94"},                // ø
    {"\xC5\x93", "\x99"},                // œ
    {"\xC3\xA6", "E"},                   // æ
    {"\xC9\x90", "A"},                   // ɐ
    {"\xC9\x92", "O"},                   // ɒ
    {"\xCA\x8A", "u"},                   // ʊ
    {"\xCA\x83", "S"},                   // ʃ
    {"\xCA\x92", "Z"},                   // ʒ
    {"\xC5\x8B", "N"},                   // ŋ
    {"\xC9\xB2", "nj"},                  // ɲ
    {"\xC9\xBE", "r"},                   // ɾ
    {"\xCA\x80", "r"},                   // ʀ
    {"\xCA\x81", "r"},                   // ʁ
    {"\xC9\xB9", "r"},                   // ɹ
    {"\xCA\x8B", "w"},                   // ʋ
    {"\xC9\xA6", "h"},                   // ɦ
    {"\xCA\x94", "?"},                   // ʔ
    {"x", "H"},
    {"a", "a"}, {"e", "e"}, {"i", "i"}, {"o", "o"}, {"u", "u"}, {"y", "y"},
    {"p", "p"}, {"b", "b"}, {"t", "t"}, {"d", "d"}, {"k", "k"}, {"g", "g"},
    {"f", "f"}, {"v", "v"}, {"s", "s"}, {"z", "z"}, {"h", "h"}, {"m", "m"},
    {"n", "n"}, {"l", "l"}, {"r", "r"}, {"j", "j"}, {"w", "w"},
};

const char kPrimary[] = "\xCB\x88";    // ˈ
const char kSecondary[] = "\xCB\x8C";  // ˌ
const char kLength[] = "\xCB\x90";     // ː
const char kBreve[] = "\xCB\x98";      // ˘

bool starts(const std::string& s, size_t at, const char* what) {
  return s.compare(at, std::strlen(what), what) == 0;
}

bool is_mark(char c) { return std::strchr("'`-+ ", c) != nullptr || c == '#'; }

// The phonemes of a reading of the rules (its marks left out).
std::string phonemes_of(const std::string& reading) {
  std::string out;
  for (char c : reading) {
    if (!is_mark(c)) out += c;
  }
  return out;
}


// How the dictionary's sound at a place differs from the rules': a
// voicing or nasal assimilation it writes (kept as the rules read it, as
// the lexicons write words), a difference where the rules often go wrong
// (schwa or a full vowel, a long or short vowel, the French g and ch, ou
// and u), or one where the dictionary does (ij as i, -lijk as -lik): its
// row is left out.
enum class Difference { kAssimilation, kTrusted, kDoubtful };

Difference seed_difference(char rules, char seed) {
  static const char* const kAssimilated[] = {"bp", "dt", "vf", "zs", "GH", "gk", "nm", "nN", "mN"};
  static const char* const kTrusted[] = {"$E", "$e", "eE", "$a", "$o", "aA", "oO", "GZ", "HS", "@u", "@o", "y^", "$i"};
  for (const char* pair : kAssimilated) {
    if ((rules == pair[0] && seed == pair[1]) || (rules == pair[1] && seed == pair[0])) return Difference::kAssimilation;
  }
  for (const char* pair : kTrusted) {
    if ((rules == pair[0] && seed == pair[1]) || (rules == pair[1] && seed == pair[0])) return Difference::kTrusted;
  }
  return Difference::kDoubtful;
}

// The phonemes of the reading's first syllable (up to its first - or +).
size_t first_syllable_phonemes(const std::string& reading) {
  size_t n = 0;
  for (char c : reading) {
    if (c == '-' || c == '+') break;
    if (!is_mark(c)) ++n;
  }
  return n;
}

bool is_vowel(char c) { return c != 0 && std::strchr("aAeEiIoOuy^$JY@\x90\x94\x99\x83\x88\x93\x96", c) != nullptr; }

// A stress on a syllable whose vowel became the schwa goes to the first
// syllable with a full vowel.
void restress(std::string* tier0) {
  const size_t mark = tier0->find('\'');
  if (mark == std::string::npos) return;
  size_t v = mark + 1;
  while (v < tier0->size() && !is_vowel((*tier0)[v])) ++v;
  if (v >= tier0->size() || (*tier0)[v] != '$') return;
  tier0->erase(mark, 1);
  size_t start = 0;
  for (size_t i = 0; i < tier0->size(); ++i) {
    const char c = (*tier0)[i];
    if (c == '-' || c == '+') start = i + 1;
    if (is_vowel(c) && c != '$') {
      tier0->insert(start, 1, '\'');
      return;
    }
  }
}

}  // namespace

std::vector<FreedictEntry> freedict_entries(const std::string& text) {
  std::vector<FreedictEntry> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 4 || line.back() != '/') continue;
    const size_t open = line.rfind(" /", line.size() - 2);
    if (open == std::string::npos || open == 0) continue;
    out.push_back({line.substr(0, open), line.substr(open + 2, line.size() - open - 3)});
  }
  return out;
}

bool freedict_phonemes(const std::string& ipa, std::string* phonemes, bool* marked) {
  phonemes->clear();
  *marked = false;
  for (size_t i = 0; i < ipa.size();) {
    if (starts(ipa, i, kPrimary) || starts(ipa, i, kSecondary) || starts(ipa, i, kLength)) {
      *marked = true;
      i += 2;
      continue;
    }
    if (starts(ipa, i, kBreve) || ipa[i] == '.') {
      i += ipa[i] == '.' ? 1 : 2;
      continue;
    }
    bool found = false;
    for (const auto& [spelling, codes] : kIpa) {
      if (starts(ipa, i, spelling)) {
        *phonemes += codes;
        i += std::strlen(spelling);
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return !phonemes->empty();
}

bool freedict_word(const std::string& utf8, std::string* symbols) {
  std::string word;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (starts(utf8, i, "\xC4\xB3")) {  // the ligature ij
      word += "ij";
      ++i;
    } else {
      word += utf8[i];
    }
  }
  std::string cp1252;
  if (!ucs_utf8_to_cp1252(word, &cp1252)) return false;
  for (char c : cp1252) {
    const auto b = static_cast<unsigned char>(c);
    const bool letter = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b != 0xF7);
    if (!letter) return false;
  }
  std::vector<char> buffer(cp1252.begin(), cp1252.end());
  buffer.push_back('\0');
  buffer.resize(ucs_cp1252_to_cp437_nld(buffer.data()));
  symbols->assign(buffer.begin(), buffer.end());
  return symbols->size() >= 2 && symbols->size() <= 28;
}

SeedVerdict freedict_row(const FreedictEntry& entry, const std::string& rules_reading,
                         const std::set<std::string>& left_out, std::string* row) {
  std::string symbols;
  if (!freedict_word(entry.word, &symbols)) return SeedVerdict::kNotAWord;
  std::string word = entry.word;
  for (size_t at; (at = word.find("\xC4\xB3")) != std::string::npos;) word.replace(at, 2, "ij");
  if (left_out.count(word) != 0) return SeedVerdict::kKnown;
  std::string seed;
  bool marked = false;
  if (!freedict_phonemes(entry.ipa, &seed, &marked)) return SeedVerdict::kSymbol;
  const std::string rules = phonemes_of(rules_reading);
  if (seed.size() != rules.size()) return SeedVerdict::kLength;
  const size_t first_syllable = first_syllable_phonemes(rules_reading);
  int differences = 0;
  for (size_t i = 0; i < seed.size(); ++i) {
    // The unmarked style writes i for the I of pit as well.
    if (!marked && seed[i] == 'i' && rules[i] == 'I') seed[i] = 'I';
    if (seed[i] == rules[i]) continue;
    switch (seed_difference(rules[i], seed[i])) {
      case Difference::kAssimilation:
        seed[i] = rules[i];  // the lexicon keeps the sounds of the words apart
        break;
      case Difference::kTrusted:
        // The dictionary writes the schwa of be-, ge- and ver- as a full
        // vowel at times: the first syllable keeps the rules' vowel.
        if (i < first_syllable && (rules[i] == '$' || seed[i] == '$')) return SeedVerdict::kDoubtful;
        ++differences;
        break;
      case Difference::kDoubtful:
        return SeedVerdict::kDoubtful;
    }
  }
  if (differences == 0) return SeedVerdict::kSame;
  if (differences > 2) return SeedVerdict::kTooFar;
  std::string tier0;
  size_t k = 0;
  for (char c : rules_reading) tier0 += is_mark(c) ? c : seed[k++];
  while (!tier0.empty() && (tier0.back() == ' ' || tier0.back() == '#')) tier0.pop_back();
  restress(&tier0);
  *row = word + " | " + lexpack_notation(tier0) + " | L";
  return SeedVerdict::kRow;
}
