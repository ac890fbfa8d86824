// Address normaliser.
#include "LEXTOOLS/normaddr.h"

#include <cstring>

#include "LEXTOOLS/s2tlookup.h"
#include "PARTWALK/maildata.h"
#include "base/bounded.h"

// Turns an address into words by cutting it at its last dot. The part before is walked character
// by character: separators become words of the mail language, and the text between them goes
// through traiter_mot_adresse. The part after the dot is read as a domain, from the list, spelled
// out or in capitals, and a path behind it is walked last. mail_row gives the row that indexes the
// tables, so they must keep nine entries in the same language order. Entry 7 is in ISO 8859-2, the
// others in ISO 8859-1.
extern const char* const replace_at[9] = {"@",        " at ",         " hate ",           " arroba ", " ett ",
                                          " arroba ", " chiocciola ", " ma\xB3pa ",       " at "};
extern const char* const replace_point[9] = {".",         " dot ",   " poin ",    " punto ", " Punkt ",
                                             " ponto ",   " punto ", " kropka ",  " punt "};
extern const char* const replace_dash[9] = {"-",          " dash ",       " tiret ",  " gui\xF3n ", " Bindestrich ",
                                            " tra\xE7o ", " trattino ",   " kreska ", " streepje "};
extern const char* const replace_tilde[9] = {"~",      " tilde ", " tilde ", " tilde ", " Tilde ",
                                             " til ",  " tilde ", " tylda ", "   "};
extern const char* const replace_underscore[9] = {"_",           " underscore ",   " undeurscore ",
                                                  " underscore ", " Unterstrich ", " sub-linha ",
                                                  " sottolinea ", "plat streepje ", "plat streepje "};
extern const char* const replace_semicolon[9] = {":",            " colon ",     " deux points ",
                                                 " dos puntos ", " Doppelpunkt ", " dois pontos ",
                                                 " due punti ",  " dwukropek ",  " dubblelepunt "};
extern const char* const replace_slash[9] = {"/",         " slash ", " slash ",         " slash ", " Schraegstrich ",
                                             " barra ",   " barra ", " uko\xB6nik ",    " slash "};

namespace {

// The word of a separator character, or null for an ordinary character.
const char* separator_word(char c, int row) {
  switch (c) {
    case '@': return replace_at[row];
    case '.': return replace_point[row];
    case '-': return replace_dash[row];
    case '/': return replace_slash[row];
    case ':': return replace_semicolon[row];
    case '_': return replace_underscore[row];
    case '~': return replace_tilde[row];
    default: return nullptr;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void CNormaddr::elim_brackets(const char* text, std::string& out) {
  out.clear();
  for (; *text != '\0'; ++text) {
    if (*text != '<' && *text != '>') out.push_back(*text);
  }
}

bool CNormaddr::mot_a_epeler(const std::string& word) {
  return word.size() <= 2 || word.find_first_of("AEIOUYaeiouy") == std::string::npos;
}

void CNormaddr::epelle(const std::string& word, std::string& out) {
  out.clear();
  for (char c : word) {
    out.push_back(' ');
    out.push_back(c);
  }
}

int CNormaddr::trait_domain_adress(std::string& text, std::string& result, s2tList* words) {
  // The list is asked before the capitals are made, so it sees the domain in the case it was
  // written in.
  if (const char* listed = s2t_lookup(words, text)) {
    result = listed;
  } else {
    CTools().toupper_string(reinterpret_cast<unsigned char*>(text.data()));
    // "fr" in capitals is "FR", two characters, and becomes " F R"; "com" has a vowel and is read
    // as "COM".
    if (mot_a_epeler(text)) {
      epelle(text, result);
    } else {
      result = text;
    }
  }
  return static_cast<int>(result.size());
}

int CNormaddr::traiter_mot_adresse(std::string& result, const std::string& word, int language, s2tList* words) {
  // Two separators in a row leave an empty word between them, which adds nothing.
  if (word.empty()) return 0;
  if (const char* listed = s2t_lookup(words, word)) {
    result += listed;
    return 0;
  }
  const int row = mail_row(language);
  const bool english = row == kMailEnglish;
  const bool spaced = row >= kMailFrench && row <= kMailItalian;
  bool prevDigit = false;
  bool prevLetter = false;
  for (char c : word) {
    const bool digit = is_digit(c);
    // English sets a blank before each digit and before the character after one: "ab12c" gives "ab
    // 1 2 c". The rows from kMailFrench to kMailItalian keep a number together and part it only
    // from its neighbours: "ab 12 c". In other rows the word stays as it is.
    if ((english && (digit || prevDigit)) || (spaced && ((digit && prevLetter) || (!digit && prevDigit)))) {
      result.push_back(' ');
    }
    result.push_back(c);
    prevDigit = digit;
    prevLetter = is_letter(c);
  }
  return 0;
}

std::string CNormaddr::reading(int language, const char* text, s2tList* words) {
  const int row = mail_row(language);
  std::string work;
  elim_brackets(text, work);
  // A text that is listed whole is not taken apart.
  if (const char* listed = s2t_lookup(words, work)) return listed;

  std::string head = work;
  std::string path;
  std::string domainReading;
  const size_t dot = work.rfind('.');
  const bool hasDomain = dot != std::string::npos;
  if (hasDomain) {
    head = work.substr(0, dot);
    std::string domain = work.substr(dot + 1);
    const size_t slash = domain.find('/');
    if (slash != std::string::npos) {
      path = domain.substr(slash);
      domain.resize(slash);
    }
    trait_domain_adress(domain, domainReading, words);
  }

  std::string out;
  std::string pending;
  auto walk = [&](const std::string& part) {
    for (char c : part) {
      if (const char* word = separator_word(c, row)) {
        traiter_mot_adresse(out, pending, language, words);
        out += word;
        pending.clear();
      } else {
        pending.push_back(c);
      }
    }
  };
  walk(head);
  if (hasDomain) {
    // The word after the head's last separator is still pending here and must go out before the
    // word for the dot.
    traiter_mot_adresse(out, pending, language, words);
    out += replace_point[row];
    out += domainReading;
    pending.clear();
    walk(path);
  }
  return out + pending;
}

void CNormaddr::normaddr_run(int language, const char* text, char* result, s2tList* words) {
  kvx::bounded_copy(result, kResultSize, reading(language, text, words).c_str());
}
