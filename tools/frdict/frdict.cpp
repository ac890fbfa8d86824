// frdict: FreeDict's French headwords into lexicon source rows (see
// frdict.h).
#include "tools/frdict/frdict.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace frdict {

namespace {

// The code points of a UTF-8 text; false when it is not UTF-8.
bool code_points(const std::string& s, std::vector<char32_t>* out) {
  out->clear();
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // The last continuation byte, at i + extra, must lie inside the string. For a one-byte
    // character the added 1 keeps the test from refusing the final byte.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For é (C3 A9) that
    // is 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    out->push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// The combining tilde is a code point of its own after the vowel. The precomposed ã and õ have
// their own cases in sound().
constexpr char32_t kTilde = 0x303;

// The notation of one IPA sound (nasal when a tilde follows); empty when it
// has none.
std::string sound(char32_t c, bool nasal) {
  // A tilde on a sound not listed here gives no notation, so the whole reading is refused instead
  // of losing its nasal.
  if (nasal) {
    switch (c) {
      case U'a': case U'ɑ': return "AN\"";
      case U'ɛ': case U'e': case U'i': return "IN\"";
      case U'ɔ': case U'o': return "ON\"";
      case U'œ': case U'ø': return "UN\"";
      default: return "";
    }
  }
  switch (c) {
    case U'a': case U'ɑ': return "A";
    case U'ɛ': return "AI\"";
    case U'e': return "EI\"";
    case U'ə': return "ES\"";
    case U'ø': return "EU\"";
    case U'œ': return "OE\"";
    case U'i': return "I";
    case U'ɔ': return "O";
    case U'o': return "AU\"";
    case U'u': return "OU\"";
    case U'y': return "U";
    case U'ã': return "AN\"";
    case U'õ': return "ON\"";
    case U'j': return "Y";
    case U'w': return "W";
    case U'ɥ': return "UI\"";
    case U'b': return "B";
    case U'd': return "D";
    case U'f': return "F";
    case U'g': case U'ɡ': return "G";
    case U'k': return "K";
    case U'l': return "L";
    case U'm': return "M";
    case U'n': return "N";
    case U'p': return "P";
    case U's': return "S";
    case U't': return "T";
    case U'v': return "V";
    case U'z': return "Z";
    case U'ʁ': case U'ʀ': case U'r': return "R";
    case U'ʃ': return "CH\"";
    case U'ʒ': return "J";
    case U'ɲ': return "NY\"";
    case U'ŋ': return "NG\"";
    default: return "";
  }
}

// Marks of the IPA that carry no sound here.
bool ignored(char32_t c) {
  // Only the parentheses are dropped, not what they enclose: "(ə)" still gives the ə.
  return c == U'ː' || c == U'ˈ' || c == U'ˌ' || c == U'.' || c == U'‿' || c == U'-' || c == U' ' || c == U'(' ||
         c == U')' || c == U'\'';
}

bool consonant(const std::string& token) {
  // The glides Y, W and UI" are not in the set, so convert() adds no final schwa after them.
  static const std::set<std::string> kConsonants = {"B", "D", "F", "G", "K", "L", "M", "N", "P",
                                                    "R", "S", "T", "V", "Z", "CH\"", "J", "NY\"", "NG\""};
  return kConsonants.count(token) != 0;
}

// The key of a headword word: small letters of French (œ and æ written
// out), hyphen and apostrophe; false for anything else.
bool word_key(const std::string& word, std::string* key, size_t* letters) {
  std::vector<char32_t> cps;
  if (!code_points(word, &cps) || cps.empty()) return false;
  static const std::u32string kAccented = U"àâäçéèêëîïôöùûüÿ";
  key->clear();
  *letters = 0;
  // Letters are counted apart from bytes because convert() limits the length in letters: é is two
  // bytes but one letter, while cœur becomes "coeur" with five. Hyphen and apostrophe count as
  // letters too.
  for (const char32_t c : cps) {
    if ((c >= U'a' && c <= U'z') || c == U'-' || c == U'\'') {
      *key += static_cast<char>(c);
      ++*letters;
    } else if (kAccented.find(c) != std::u32string::npos) {
      *key += utf8(c);
      ++*letters;
    } else if (c == U'œ' || c == U'æ') {
      *key += c == U'œ' ? "oe" : "ae";
      *letters += 2;
    } else {
      // Capitals, digits and full stops end here, so a headword with a capital letter is refused,
      // not lowered.
      return false;
    }
  }
  return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) {
    // Empty parts are dropped, so a run of separators acts as one.
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

bool parse_line(const std::string& line, Entry* entry) {
  // A headword line such as "chien /ʃjɛ̃/ <n, masc>" starts in the first column and has a blank
  // before the slash. Other lines must fail here or in the checks below, since convert() counts
  // each accepted line as an entry.
  const size_t open = line.find(" /");
  if (open == std::string::npos || open == 0 || line[0] == ' ') return false;
  const size_t close = line.find('/', open + 2);
  if (close == std::string::npos || close == open + 2) return false;
  std::string rest = trim(line.substr(close + 1));
  // A lone "<" or ">" fails one of the two tests, so a non-empty rest has at least two characters
  // and rest.size() - 2 below cannot wrap.
  if (!rest.empty() && (rest.front() != '<' || rest.back() != '>')) return false;
  entry->headword = trim(line.substr(0, open));
  entry->ipa = line.substr(open + 2, close - open - 2);
  entry->pos = rest.empty() ? "" : trim(rest.substr(1, rest.size() - 2));
  return true;
}

bool ipa_to_notation(const std::string& ipa, std::string* notation, std::string* unknown) {
  std::vector<char32_t> cps;
  notation->clear();
  if (!code_points(ipa, &cps)) {
    *unknown = "(not UTF-8)";
    return false;
  }
  std::vector<std::string> tokens;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (ignored(cps[i])) continue;
    // The tilde follows its vowel, so the nasal is decided by looking one code point ahead; the
    // tilde is then stepped over once the sound is known.
    const bool nasal = i + 1 < cps.size() && cps[i + 1] == kTilde;
    const std::string token = sound(cps[i], nasal);
    if (token.empty()) {
      *unknown = utf8(cps[i]) + (nasal ? utf8(kTilde) : "");
      return false;
    }
    if (nasal) ++i;
    // The notation reads NY and NG as one sound, and W before AI", AN" or
    // AU" as wa: the join mark keeps such a pair apart.
    const bool n_merges = !tokens.empty() && tokens.back() == "N" && (token[0] == 'Y' || token[0] == 'G');
    const bool w_merges = !tokens.empty() && tokens.back() == "W" && token[0] == 'A' && token != "A";
    if (n_merges || w_merges) tokens.back() += '+';
    tokens.push_back(token);
  }
  // A reading made only of ignored marks is a failure, so a true result means a non-empty
  // notation; convert() relies on this when it calls notation.back().
  if (tokens.empty()) {
    *unknown = "(empty)";
    return false;
  }
  // The notation is written only after every sound has been accepted, so it is empty after a
  // failure.
  for (const std::string& t : tokens) *notation += t;
  return true;
}

int notation_bytes(const std::string& notation) {
  // CH"YIN" has five capitals and two quotes, which makes three bytes. The join mark "+" counts
  // for nothing.
  int n = 0;
  for (const char c : notation) {
    if (c >= 'A' && c <= 'Z') ++n;
  }
  // A quoted pair is one byte: every quote took one letter too many.
  for (const char c : notation) {
    if (c == '"') --n;
  }
  return n;
}

int pos_category(const std::string& pos) {
  // Only the part before the first comma matters: "n, masc" is looked up as "n". Without a comma
  // the whole text is used.
  const std::string head = trim(pos.substr(0, pos.find(',')));
  static const std::map<std::string, int> kCategories = {
      {"n", 9},     {"v", 1},    {"adj", 18}, {"adv", 68},  {"prep", 11}, {"conj", 91},
      {"pron", 50}, {"int", 7},  {"interj", 7}, {"art", 25}, {"num", 30},
  };
  const auto found = kCategories.find(head);
  return found == kCategories.end() ? 0 : found->second;
}

int hunspell_category(const std::string& po) {
  if (po == "nom") return 9;
  if (po == "adj") return 18;
  // A verb is "v" followed directly by a digit; whatever comes after the digit is not looked at.
  if (po.size() >= 2 && po[0] == 'v' && po[1] >= '0' && po[1] <= '9') return 1;
  if (po == "adv") return 68;
  if (po == "prep") return 11;
  if (po == "conj" || po == "loc.conj") return 91;
  if (po.rfind("pro", 0) == 0) return 50;
  if (po == "interj") return 7;
  if (po == "det" || po == "nb") return 30;
  if (po == "npr" || po == "prn" || po == "patr") return 109;
  return 0;
}

std::map<std::string, int> hunspell_categories(std::istream& dic) {
  std::map<std::string, int> categories;
  std::string line;
  while (std::getline(dic, line)) {
    const size_t po = line.find("po:");
    if (po == std::string::npos) continue;
    const std::string word = line.substr(0, line.find_first_of("/ \t"));
    // When no blank follows, find_first_of() gives npos and the length is merely too large, so
    // substr() takes the rest of the line.
    const std::string value = line.substr(po + 3, line.find_first_of(" \t", po) - po - 3);
    const int category = hunspell_category(value);
    // emplace() keeps an existing entry, so the first line of a word with a known category wins
    // and later homographs do not replace it.
    if (category != 0 && !word.empty()) categories.emplace(word, category);
  }
  return categories;
}

SourceKeys source_keys(std::istream& lexicon) {
  SourceKeys keys;
  std::string line, section;
  while (std::getline(lexicon, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    const std::vector<std::string> fields = split(line, ' ');
    if ((section == "[lexicon]" || section == "[names]") && !fields.empty()) keys.words.insert(fields[0]);
    // The key has the form of the full key that convert() builds, first word, blank, continuation
    // with "+", so the two can be compared directly.
    if (section == "[idioms]" && fields.size() >= 2) keys.idioms.insert(fields[0] + " " + fields[1]);
  }
  return keys;
}

std::set<std::string> held_out_words(std::istream& list) {
  std::set<std::string> words;
  std::string line;
  while (std::getline(list, line)) {
    const size_t bar = line.find('|');
    // A line without a bar is skipped, so a bare word in the list is not held out.
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    words.insert(trim(line.substr(0, bar)));
  }
  return words;
}

namespace {

bool ends_with(const std::string& s, const char* end) {
  const size_t n = std::strlen(end);
  // The length is tested first because s.size() - n would wrap for a shorter string.
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// strchr() also finds the terminating NUL, so a NUL would pass as a vowel; keys from word_key()
// hold none.
bool ascii_vowel(char c) { return std::strchr("aeiouy", c) != nullptr; }

// A vowel and n or m before another consonant letter (lundi, contrat,
// jungle): the spelling of a nasal vowel.
bool spells_a_nasal(const std::string& word) {
  // Writing the bound as i + 2 keeps it from wrapping for words shorter than two bytes. A final n
  // or m, as in "bon", is never tested.
  for (size_t i = 0; i + 2 < word.size(); ++i) {
    const char next = word[i + 2];
    // Doubled letters and nh usually spell no nasal (bonne, inhumain), so n, m and h do not count
    // as the consonant after.
    const bool consonant_after = std::isalpha(static_cast<unsigned char>(next)) != 0 && !ascii_vowel(next) &&
                                 next != 'n' && next != 'm' && next != 'h';
    if (ascii_vowel(word[i]) && (word[i + 1] == 'n' || word[i + 1] == 'm') && consonant_after) return true;
  }
  return false;
}

}  // namespace

bool faulty_reading(const std::string& word, const std::string& notation) {
  // The nasal of many words in -ien is dropped (chien /ʃi/, lien /li/).
  if ((ends_with(word, "ien") || ends_with(word, "iens")) && !ends_with(notation, "IN\"")) return true;
  // The t of -tion is read as t after other letters than s and x (notion
  // /nɔtjɔ̃/, where question and mixtion keep it).
  const bool tion = ends_with(word, "tion") || ends_with(word, "tions");
  if (tion) {
    // The last "tion" is the one that ends the word, with or without the s. In notion the letter
    // before it is o, so a reading ending in TYON" is faulty.
    const size_t t = word.rfind("tion");
    if (t > 0 && word[t - 1] != 's' && word[t - 1] != 'x' && ends_with(notation, "TYON\"")) return true;
  }
  // A spelled nasal vowel read without any nasal (lundi /lydi/, contrat
  // /kɔtʁa/).
  const bool nasal = notation.find("AN\"") != std::string::npos || notation.find("IN\"") != std::string::npos ||
                     notation.find("ON\"") != std::string::npos || notation.find("UN\"") != std::string::npos;
  // One nasal anywhere in the reading is enough; the spelled nasals are not matched with the read
  // ones one by one.
  return spells_a_nasal(word) && !nasal;
}

Conversion convert(std::istream& dictionary, const SourceKeys& source, const std::set<std::string>& held_out,
                   const std::map<std::string, int>& hunspell) {
  Conversion out;
  std::set<std::string> written;
  std::string line;
  while (std::getline(dictionary, line)) {
    Entry entry;
    if (!parse_line(line, &entry)) continue;
    // From here each entry ends either as one row or in exactly one of the left-out counters, so
    // these add up to read. A new early exit needs a counter of its own.
    ++out.read;
    const std::vector<std::string> words = split(entry.headword, ' ');
    std::vector<std::string> keys;
    size_t first_letters = 0, letters = 0, all_letters = 0;
    bool usable = !words.empty() && words.size() <= 6;
    for (size_t i = 0; usable && i < words.size(); ++i) {
      std::string key;
      usable = word_key(words[i], &key, &letters);
      keys.push_back(key);
      if (i == 0) first_letters = letters;
      // The added 1 is the "+" before each continuation word after the first. "pomme de terre"
      // gives 5 + 2 + 6 = 13, and 13 - 5 = 8 is the length of "de+terre".
      all_letters += letters + (i > 1 ? 1 : 0);
    }
    if (!usable) {
      ++out.unusable;
      continue;
    }
    const bool idiom = keys.size() > 1;
    std::string key = keys[0], continuation;
    for (size_t i = 1; i < keys.size(); ++i) continuation += (i > 1 ? "+" : "") + keys[i];
    const std::string full = idiom ? key + " " + continuation : key;
    // The held-out list is checked against the first word, so an idiom that starts with a held-out
    // word is left out too. An idiom the source already has counts as known, not as refused below.
    if ((idiom ? source.idioms.count(full) != 0 : source.words.count(key) != 0) || held_out.count(key) != 0 ||
        written.count(full) != 0) {
      ++out.known;
      continue;
    }
    if (idiom && source.words.count(key) != 0) {
      ++out.refused_idioms;
      continue;
    }
    int category = pos_category(entry.pos);
    // The lookup is by single word, so for an idiom it would give the category of the first word
    // only. It uses the spelling of the headword, not the key, in which œ is already written out.
    if (category == 0 && !idiom) {
      const auto found = hunspell.find(words[0]);
      if (found != hunspell.end()) category = found->second;
    }
    std::string notation, unknown;
    if (!ipa_to_notation(entry.ipa, &notation, &unknown)) {
      ++out.unknown_sound;
      ++out.unknown_sounds[unknown];
      continue;
    }
    // The checks compare how spelling and reading end, so the last word is paired with the
    // notation of the whole headword.
    if (faulty_reading(keys.back(), notation)) {
      ++out.unusable;
      continue;
    }
    // A spelling-final mute e after a consonant is the optional schwa.
    const std::string& last = keys.back();
    // The length conditions leave out the words "e" and "es", which are more than an ending.
    const bool mute_e = last.size() > 1 && (last.back() == 'e' || (last.size() > 2 && last.compare(last.size() - 2, 2, "es") == 0));
    // Quoted sounds are three characters long and all end in a quote, so the last character alone
    // cannot tell CH" from a vowel. TABL ends in a plain L and becomes TABLES"; VACH" is
    // recognised by its tail and becomes VACH"ES".
    const std::string tail = notation.substr(notation.size() - std::min<size_t>(3, notation.size()));
    const bool ends_in_consonant = consonant(std::string(1, notation.back())) || tail == "CH\"" ||
                                   (notation.size() >= 3 && (tail == "NY\"" || tail == "NG\""));
    if (mute_e && ends_in_consonant) notation += "ES\"";
    // Counted after the schwa is added, so that its byte is held to the limit as well.
    const int bytes = notation_bytes(notation);
    const bool fits = idiom ? first_letters <= 11 && all_letters - first_letters <= 23 && bytes <= 35
                            : first_letters <= 35 && bytes <= 60;
    if (category == 0 || !fits) {
      ++out.unusable;
      continue;
    }
    // Recorded only when a row is written: if one line for a headword was refused, a later line
    // for it can still supply the row.
    written.insert(full);
    const std::string row = full + " " + notation + " " + std::to_string(category);
    (idiom ? out.idioms : out.lexicon).push_back(row);
  }
  return out;
}

}  // namespace frdict
