// User exceptions given in the text: \phone (phonetic strings in the user
// notation, optional categories and the written word) and \sampa (SAMPA
// words), each written as SYC_EXCEPT items.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "front/predoc/predoc_cmd.h"
#include "global/appl/except.h"
#include "global/appl/vox.h"

namespace {

// Turns the arguments of the two commands into user exception items. A phonetic string is coded
// for the language of the voice chosen at open, paired with a category where the language has
// them, and given a written word, either the one behind the comma or one derived from the phones.
// For SAMPA words a single call to phone_split_multi yields both codes and spelling. Both paths
// copy the argument into a string first, because the scans rely on a terminating zero, and both
// end in put_exception.
constexpr const char* kStringEnds = " \t\n#(,";
constexpr const char* kBlanks = " \t\n\r";

// Russian phones (a letter and a letter or digit) and the Windows-1251
// letter each is spelt with.
struct RussianPair {
  char first;
  char second;
  unsigned char letter;
};
constexpr RussianPair kRussianPairs[] = {
    {'A', '0', 0xFF}, {'A', '1', 0xEE}, {'C', '0', 0xE4}, {'C', 'H', 0xF7}, {'E', '0', 0xE5}, {'E', '4', 0xFF},
    {'O', '0', 0xEE}, {'S', 'C', 0xF9}, {'U', '0', 0xFE}, {'U', '4', 0xFE}, {'X', '0', 0xF5}, {'a', '0', 0xE0},
    {'a', '1', 0xEE}, {'a', '3', 0xE0}, {'a', '4', 0xE0}, {'a', '5', 0xE0}, {'b', '0', 0xC1}, {'b', '1', 0xC1},
    {'c', '0', 0xD6}, {'c', 'h', 0xD7}, {'d', '0', 0xC4}, {'d', '1', 0xC4}, {'e', '0', 0xE5}, {'e', '4', 0xCF},
    {'f', '0', 0xD4}, {'f', '1', 0xD4}, {'g', '0', 0xC3}, {'g', '1', 0xC3}, {'i', '0', 0xE8}, {'i', '1', 0xE5},
    {'i', '4', 0xE8}, {'j', '0', 0xE9}, {'k', '0', 0xCA}, {'k', '1', 0xCA}, {'l', '0', 0xCB}, {'l', 'l', 0xCB},
    {'m', '0', 0xEC}, {'m', '1', 0xCC}, {'n', '0', 0xCD}, {'n', '1', 0xCD}, {'o', '0', 0xEE}, {'o', '1', 0xCE},
    {'p', '0', 0xEF}, {'p', '1', 0xCF}, {'r', '0', 0xF0}, {'r', '1', 0xF0}, {'s', '0', 0xD1}, {'s', '1', 0xD1},
    {'s', 'c', 0xF9}, {'s', 'h', 0xD8}, {'t', '0', 0xF2}, {'t', '1', 0xD2}, {'u', '0', 0xF3}, {'u', '1', 0xF3},
    {'u', '4', 0xF3}, {'v', '0', 0xC2}, {'v', '1', 0xC2}, {'x', '0', 0xD5}, {'x', '1', 0xD5}, {'y', '0', 0xFB},
    {'y', '1', 0xE8}, {'y', '4', 0xFB}, {'z', '0', 0xC7}, {'z', '1', 0xE8}, {'z', 'h', 0xC6},
};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A letter of the written word: any letter of the voice's code page.
bool is_text_letter(char c) { return is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0x80; }
// The zero byte is excluded first because strchr also finds the terminator of its own string.
bool is_arabic_sign(char c) { return c != '\0' && std::strchr("-=>?", c) != nullptr; }

// Case matters in the lookup: 'e' with '4' gives 0xCF, 'E' with '4' gives 0xFF. A result of 0
// means the pair is not in the table.
unsigned char russian_letter(char first, char second) {
  for (const RussianPair& p : kRussianPairs) {
    if (p.first == first && p.second == second) return p.letter;
  }
  return 0;
}

// Appends within the word field's size.
void append(std::string& word, char c) {
  // The length stops at EXC_WORD_SIZE - 1, which leaves room for a terminating zero. Further
  // characters are dropped silently, so a long word is cut, not refused.
  if (word.size() + 1 < static_cast<size_t>(EXC_WORD_SIZE)) word.push_back(c);
}

// The written word made from a phonetic string (all but its last
// character), by the language of the voice chosen at open.
std::string word_of_phones(const std::string& phones, int language) {
  std::string word;
  const std::string s = phones.empty() ? phones : phones.substr(0, phones.size() - 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (language) {
      case SYC_LNG_FRENCH:
      case SYC_LNG_ENGLISH:
      case SYC_LNG_SPANISH:
      case SYC_LNG_POLISH:
        if (is_lower(c)) append(word, c);
        break;
      case SYC_LNG_GERMAN:
        break;  // counted over the whole string below
      case SYC_LNG_ITALIAN:
        if (is_ascii_letter(c)) append(word, c);
        break;
      case SYC_LNG_RUSSIAN:
        // The index advances by one character, not by a pair. In "t0a1" the steps are t0 (0xF2), a
        // lone '0' that is no letter, then a1 (0xEE).
        if (is_ascii_letter(c) && i + 1 < s.size() && (is_ascii_letter(s[i + 1]) || is_digit(s[i + 1]))) {
          const unsigned char letter = russian_letter(c, s[i + 1]);
          if (letter != 0) append(word, static_cast<char>(letter));
        }
        break;
      // Letters are lowered by setting bit 0x20, '~' becomes n, and a character equal to the last
      // one written is skipped: "taA~" left after the cut gives "tan".
      case SYC_LNG_BRAZILIAN: {
        char w = 0;
        if (c == '~') w = 'n';
        if (is_ascii_letter(c)) w = static_cast<char>(c | 0x20);
        if (w != 0 && (word.empty() || word.back() != w)) append(word, w);
        break;
      }
      case SYC_LNG_ARABIC:
        if (is_ascii_letter(c) || is_arabic_sign(c)) append(word, c);
        break;
      case SYC_LNG_DUTCH:
        if (c == '$' || (c >= '@' && c <= 'Z') || c == '^' || is_lower(c)) append(word, c);
        break;
      default:
        break;
    }
  }
  // The word is one x for each double quote, counting the last character too, which the loop above
  // leaves out. A string without quotes gives an empty word.
  if (language == SYC_LNG_GERMAN) {
    for (char c : phones) {
      if (c == '"') append(word, 'x');
    }
  }
  return word;
}

// The written word after the comma: its letters and blanks up to "(".
std::string word_after_comma(const char* comma, int language) {
  std::string word;
  for (const char* p = comma + 1; *p != '\0'; ++p) {
    const bool blank = *p == ' ' || *p == '\t';
    // The first character that is neither blank nor letter ends the word, so a digit stops it just
    // as "(" does. Inner blanks are kept and the outer ones trimmed below: ", guten tag (" gives
    // "guten tag".
    if (!blank && !is_text_letter(*p) && !(language == SYC_LNG_ARABIC && is_arabic_sign(*p))) break;
    append(word, *p);
  }
  const size_t first = word.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return word.substr(first, word.find_last_not_of(" \t") - first + 1);
}

// The category of one phonetic string.
std::string category_of(const std::string& word, int language) {
  // For German a '+' wins over a '$' wherever they stand, and other words get a '%' in front:
  // "a$+" becomes "+", "n" becomes "%n". An empty word stays empty, so a string without a category
  // gets no bare '%'.
  if (word.empty() || language != SYC_LNG_GERMAN) return word;
  if (word.find('+') != std::string::npos) return "+";
  if (word.find('$') != std::string::npos) return "$";
  return "%" + word;
}

// Reads the next word inside the parentheses at *p (up to ")").
std::string next_category(const char** p) {
  const char* q = *p + std::strspn(*p, kBlanks);
  // The position is left on the ")" and never moved past it, so once the list is used up further
  // calls return an empty category.
  const size_t n = std::strcspn(q, " \t\n\r)");
  *p = q + n;
  return std::string(q, n);
}

void put_exception(PredocCtx* ctx, const std::string& category, const char* codes, const std::string& word) {
  SycItem item = exc_item_new(ctx->task, category.c_str(), codes, "", word.c_str(), "");
  // The item goes out only if exc_item_new really made an exception; otherwise the string is
  // skipped without a message.
  if (item.kind == SYC_EXCEPT) SycPut(ctx->task, &item);
}

}  // namespace

void predoc_put_phone(PredocCtx* ctx, const char* text, int length) {
  const std::string argument(text, static_cast<size_t>(length));
  const char* start = argument.c_str() + std::strspn(argument.c_str(), " ");
  const int language = predoc_voice_language(ctx, ctx->open_voice);
  const char* comma = std::strchr(start, ',');
  const std::string written = comma != nullptr ? word_after_comma(comma, language) : std::string();
  const char* paren = std::strchr(start, '(');
  const bool with_categories =
      paren != nullptr && (language == SYC_LNG_GERMAN || language == SYC_LNG_ENGLISH);
  // This pointer lives across the loop and moves one word per phonetic string, which pairs them by
  // position: for an English voice "ab#cd(n v)" gives ab the category n and cd the category v.
  const char* categories = with_categories ? paren + 1 : nullptr;

  for (const char* p = start; *p != '\0' && *p != '(' && *p != ',';) {
    const size_t n = std::strcspn(p, kStringEnds);
    // The scan stands on a blank or '#', since the loop condition has ruled out the other stops.
    // It must step over it by hand or it would not advance.
    if (n == 0) {
      ++p;
      continue;
    }
    const std::string phones(p, n);
    p += n;
    char codes[EXC_PHON_SIZE];
    phone_string_code(ctx->task->engine, language, phones.c_str(), codes, sizeof codes);
    const std::string category = categories != nullptr ? category_of(next_category(&categories), language) : "";
    // The comma alone decides: every string shares the word behind it, even when that word came
    // out empty.
    put_exception(ctx, category, codes, comma != nullptr ? written : word_of_phones(phones, language));
  }
}

void predoc_put_sampa(PredocCtx* ctx, const char* text, int length) {
  const std::string argument(text, static_cast<size_t>(length));
  const int language = predoc_voice_language(ctx, ctx->open_voice);
  const int country = predoc_voice_country(ctx, ctx->open_voice);
  for (const char* p = argument.c_str(); *p != '\0';) {
    p += std::strspn(p, kBlanks);
    const size_t n = std::strcspn(p, kBlanks);
    // Only trailing blanks were left. Without this exit an empty word would be coded.
    if (n == 0) break;
    const std::string word(p, n);
    p += n;
    char codes[EXC_PHON_SIZE];
    char spelling[EXC_WORD_SIZE];
    phone_split_multi(language, country, word.c_str(), codes, sizeof codes, spelling, sizeof spelling,
                      static_cast<size_t>(ctx->max_word));
    const char* c = codes + std::strspn(codes, " ");
    const char* s = spelling + std::strspn(spelling, " ");
    // Both parts must hold more than spaces, or the word yields no exception.
    if (*c != '\0' && *s != '\0') put_exception(ctx, "", c, s);
  }
}
