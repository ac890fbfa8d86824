// Words whose phones are given: the parser of phonetic forms, the phone
// symbols, the text appender of pre-analysed words and the word classes
// of category names.
#include <cstring>

#include "global/appl/vox.h"
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

// Turns phonetic forms and pre-analysed text into the lists and bytes that the sentence analysis
// works on. sierr_parse_phonetics cuts a form into words, codes each through word_phones and
// sierr_phone_code, and pushes the results onto the exceptions and presets of the SierrAnalysis.
// sierr_append_text writes the matching spelling into the sentence text, and sierr_tag_code finds
// the word class for a category name. Where phones are given, the form's own parse pushes the
// classes, so the text is then appended with class 0.
constexpr unsigned char kGroup = 200;
constexpr unsigned char kGivenOpen = 201;
constexpr unsigned char kGivenClose = 202;

// Phones of one word of a phonetic form (symbols joined by "/"), bytes
// above 127 left out. Returns the count, at most cap.
int word_phones(const char* word, size_t length, int32_t* phones, int cap) {
  // 1024 bytes hold at most 512 symbols, as two symbols need a "/" between them; this agrees with
  // the cap that sierr_parse_phonetics passes. Bytes beyond that are dropped.
  char clean[1024];
  size_t n = 0;
  for (size_t i = 0; i < length && n < sizeof clean; ++i) {
    if (static_cast<unsigned char>(word[i]) <= 127) clean[n++] = word[i];
  }
  int count = 0;
  for (size_t i = 0; i < n && count < cap;) {
    if (clean[i] == '/') {
      ++i;
      continue;
    }
    // A symbol has two characters unless "/" or the end follows the first. "K/A:/S" gives K, A:
    // and S, while "CASA" gives only CA, the rest being skipped.
    const size_t symbol = i + 1 < n && clean[i + 1] != '/' ? 2 : 1;
    phones[count++] = sierr_phone_code(clean + i, symbol);
    i += symbol;
    while (i < n && clean[i] != '/') ++i;  // characters past a symbol's second
  }
  return count;
}

}  // namespace

int32_t sierr_phone_code(const char* symbol, size_t n) {
  if (n == 0) return kPhonePunctuation;
  const char c = symbol[0];
  if (n == 1) {
    static const char kLetters[] = "ABDEFGIJKLMNOPRSTUWXYZ";
    static const int32_t kCodes[] = {5026, 5002, 5005, 5027, 5011, 5008, 5028, 5032, 5007, 5019, 5022,
                                     5023, 5029, 5001, 5017, 5013, 5004, 5030, 5033, 5015, 5021, 5012};
    // strchr also finds the terminator of kLetters, and that position lies one past the end of
    // kCodes, hence the test for a zero character.
    const char* hit = c != '\0' ? std::strchr(kLetters, c) : nullptr;
    return hit != nullptr ? kCodes[hit - kLetters] : kPhonePunctuation;
  }
  // For these letters the second character is not looked at: "A:" and "AX" both give 5035. Other
  // letters go on to the pairs, where both characters must match.
  switch (c) {
    case 'A': return 5035;
    case 'E': return 5036;
    case 'I': return 5037;
    case 'O': return 5038;
    case 'U': return 5039;
    case 'B': return 5003;
    case 'C': return 5016;
    case 'D': return 5006;
    case 'L': return 5020;
    case 'R': return 5018;
    default: break;
  }
  static const struct {
    const char* symbol;
    int32_t code;
  } kPairs[] = {{"GG", 5009}, {"GH", 5034}, {"GV", 5010}, {"NN", 5024}, {"NG", 5031}, {"SS", 5014}, {"SH", 5025}};
  for (const auto& p : kPairs) {
    if (p.symbol[0] == c && p.symbol[1] == symbol[1]) return p.code;
  }
  return kPhonePunctuation;
}

void sierr_parse_phonetics(SierrAnalysis& a, const char* form, int32_t word_class) {
  const size_t length = std::strlen(form);
  for (size_t i = 0; i < length;) {
    while (i < length && (form[i] == ' ' || form[i] == '\t')) ++i;
    const size_t begin = i;
    while (i < length && form[i] != ' ' && form[i] != '\t') ++i;
    if (i == begin) break;
    int32_t phones[512];
    const int n = word_phones(form + begin, i - begin, phones, 512);
    // Room for the whole word, its n phones and four framing codes, is checked before the first
    // push, so no stretch is left half written. Words already pushed stay.
    if (!a.exceptions.room(n + 4) || !a.presets.room(1)) {
      a.truncated = true;
      return;
    }
    bool has_stress = false;
    a.exceptions.push(kGivenBegin);
    a.exceptions.push(kWordBegin);
    for (int k = 0; k < n; ++k) {
      a.exceptions.push(phones[k]);
      has_stress = has_stress || is_stressed_vowel(phones[k]);
    }
    a.exceptions.push(kWordEnd);
    a.exceptions.push(kGivenEnd);
    // One class goes with each word. A word without a stressed vowel gets kClassUnstressed,
    // whatever class the caller passed.
    a.presets.push(has_stress ? word_class : kClassUnstressed);
  }
}

int sierr_append_text(char* text, int* length, const char* source, int32_t word_class, SierrAnalysis& a) {
  const int start = *length;
  auto put = [&](unsigned char c) {
    if (*length >= kTextMax) return false;
    text[(*length)++] = static_cast<char>(c);
    return true;
  };
  auto in_word = [](unsigned char c) { return is_letter_dos(c) || c == '\'' || c == '*'; };
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  for (size_t i = 0; s[i] != '\0';) {
    const unsigned char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == kGroup) {
      put(c);
      ++i;
      continue;
    }
    if (!in_word(c)) {
      ++i;
      continue;
    }
    // Class 0 frames the word with 201 and 202 instead of pushing a preset; any other class is
    // pushed once per word.
    if (word_class == 0) {
      put(kGivenOpen);
    } else if (!a.presets.push(word_class)) {
      a.truncated = true;
    }
    for (; in_word(s[i]); ++i) {
      if (s[i] == '*') {
        put('o');
        put('s');
      } else if (s[i] == '\'' && is_letter_dos(s[i + 1])) {
        static const char kVowels[] = "aeiou";
        static const unsigned char kAcute[] = {0xA0, 0x82, 0xA1, 0xA2, 0xA3};
        // "caf'e" becomes "caf" and the single byte 0x82, the accented e of code page 437.
        const char* v = std::strchr(kVowels, s[i + 1]);
        put(v != nullptr ? kAcute[v - kVowels] : '\'');
        ++i;
      } else {
        put(s[i]);
      }
    }
    if (word_class == 0) put(kGivenClose);
  }
  // The buffer needs kTextMax + 1 bytes, since put may fill it up to kTextMax and the terminator
  // comes after.
  text[*length < kTextMax ? *length : kTextMax] = '\0';
  return *length - start;
}

int32_t sierr_tag_code(const char* name) {
  static const struct {
    const char* names;
    int32_t code;
  } kTags[] = {
      {"LS DAT HOU TEL SPL HYP GRP MON UNI", 4000}, {"NB NBC NBO", 4320}, {"FW SYM", 4000}, {"UH", 4395},
      {"BNP", 4310}, {"EMP PNC", 4000}, {"JJ JJR JJS JJV", 4320}, {"N NN NNM NNF NNSM NNSF", 4300},
      {"NP NPN NPF NPSM NPSF", 4305}, {"V VB", 4330}, {"VBD", 4355}, {"VBG VBN VBNM", 4358},
      {"VBNF PR PRP", 4400}, {"PRPS", 4410}, {"PRPO PRI", 4400}, {"PRP$ RB RBR", 4342}, {"RBS", 4000},
      {"RP WDT WP WP$", 4384}, {"WRB", 4341}, {"PA", 4310}, {"DT", 4000}, {"IMP", 4383}, {"INS", 4390},
      {"CC", 4310}, {"PDT EX", 4000},
      {"MD", 4330},  // modal verbs: the table of names gives none; VERBO
  };
  const size_t n = std::strlen(name);
  if (n == 0) return kClassText;
  for (const auto& tag : kTags) {
    for (const char* p = tag.names; *p != '\0';) {
      const char* end = std::strchr(p, ' ');
      const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
      // Without the length test "N" would match the start of "NB" and give 4320 instead of 4300.
      if (len == n && std::strncmp(p, name, n) == 0) return tag.code;
      p += len;
      while (*p == ' ') ++p;
    }
  }
  return kClassText;  // an unknown name: the lexicon decides
}

}  // namespace sierr
