// The word rules of the French tagger (see ftag_rules.h).
#include "seilune/ftag/ftag_rules.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "seilune/ftag/ftag_texts.h"

namespace {

using u8 = unsigned char;

bool in(const char* set, u8 c) { return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr; }

// The French letter sets (Windows-1252).
constexpr char kConsonants[] =
    "BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz\xC7\xD1\x8A\x8E\xD0\xFE\xE7\xF1\x9A\x9E\xF0\xDE\xDF";
constexpr char kUpperExtra[] = "\x8C\x9F\x8A\x8E\xD0\xD8\xFE\xDF";
constexpr char kLowerExtra[] = "\x9C\x9A\x9E\xF0\xF8\xDE\xDF\xFD\xFF";

bool is_upper(u8 c) {
  if (c >= 'A' && c <= 'Z') return true;
  if ((c >= 0xC0 && c <= 0xC6) || c == 0xC7 || (c >= 0xC8 && c <= 0xCF) || c == 0xD1) return true;
  if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xD9 && c <= 0xDD)) return true;
  return in(kUpperExtra, c);
}
bool is_lower(u8 c) {
  if (c >= 'a' && c <= 'z') return true;
  if ((c >= 0xE0 && c <= 0xEF) || c == 0xF1 || (c >= 0xF2 && c <= 0xF6) || (c >= 0xF9 && c <= 0xFC)) return true;
  return in(kLowerExtra, c);
}
bool is_letter(u8 c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}
bool is_vowel(u8 c) {
  return in("AEIOUYaeiouy", c) || (c >= 0xC0 && c <= 0xC6) || (c >= 0xC8 && c <= 0xCF) ||
         (c >= 0xD2 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDD) || (c >= 0xE0 && c <= 0xE6) ||
         (c >= 0xE8 && c <= 0xEF) || (c >= 0xF2 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFD) || c == 0xFF ||
         c == 0x8C || c == 0x9C || c == 0x9F;
}
bool is_consonant(u8 c) { return in(kConsonants, c); }

std::string lowered(std::string s) {
  ucs_lower_latin1(s.data());
  return std::string(s.c_str());
}

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Binary search of the first column of a sorted table of rows (the empty
// last row excluded): the row's index, -1 when absent.
template <size_t Rows, size_t Cols>
int find_row(const char* const (&table)[Rows][Cols], const char* key) {
  int lo = 0, hi = static_cast<int>(Rows) - 2;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = std::strcmp(table[mid][0], key);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// The compound table's spelling of a lower-cased hyphenated word: its own
// row, or else its first two parts' spelling joined to the rest and looked
// up again ("nord-nord-est": "nord-nord" gives "nornor", then "nornor-est"
// gives "nornorestt"). Null when no row spells the whole word.
const char* compound_spelling(std::string word) {
  for (;;) {
    const int row = find_row(ftag_compounds, word.c_str());
    if (row >= 0) return ftag_compounds[row][1];
    const size_t first = word.find('-');
    const size_t second = first == std::string::npos ? std::string::npos : word.find('-', first + 1);
    if (second == std::string::npos) return nullptr;
    const int head = find_row(ftag_compounds, word.substr(0, second).c_str());
    if (head < 0) return nullptr;
    word = ftag_compounds[head][1] + word.substr(second);
  }
}

// The qu-apostrophe rule on a letter run followed by an apostrophe.
bool qu_apostrophe(std::string& p, int* t, int* u) {
  const size_t n = p.size();
  if (p == "qu" || p == "Qu") {
    p = "kiy";
    *u = 0;
    *t = 200;
    return true;
  }
  if (p == "QU") {
    p = "KIY";
    *u = 0;
    *t = 200;
    return true;
  }
  const bool capital_u = n > 0 && p.back() == 'U';
  if ((n > 2 && (ends_with(p, "squ") || ends_with(p, "SQU"))) ||
      (n > 4 && (ends_with(p, "uoiqu") || ends_with(p, "UOIQU")))) {
    p = p.substr(0, n - 2) + (capital_u ? "K" : "k");
    *t = 91;
    *u = ftag_case_class(p.c_str(), *u);
    p = lowered(p);
    return true;
  }
  if (n > 2 && (ends_with(p, "lqu") || ends_with(p, "LQU"))) {
    p = p.substr(0, n - 2) + (capital_u ? "K" : "k");
    *t = 13;
    *u = ftag_case_class(p.c_str(), *u) | 4;
    p = lowered(p) + "'";
    return true;
  }
  if (n > 4 && (ends_with(p, "grand") || ends_with(p, "Grand") || ends_with(p, "GRAND"))) {
    p.pop_back();
    *t = 12;
    *u = ftag_case_class(p.c_str(), *u) | 4;
    p = lowered(p);
    return true;
  }
  if (n == 1 && in("dDlLjJmMnNtTsScC\xE7\xC7", static_cast<u8>(p[0]))) {
    if (static_cast<u8>(p[0]) == 0xE7 || static_cast<u8>(p[0]) == 0xC7) p = "c";
    p += "iy";
    *u = ftag_case_class(p.c_str(), *u) & ~7;
    p = lowered(p);
    return true;
  }
  return false;
}

// The fields of a record that every part carries.
struct SplitFields {
  const char* tag;
  const char* comment;
  int proso;
};

}  // namespace

int ftag_case_class(const char* text, int ucase) {
  const auto* s = reinterpret_cast<const u8*>(text);
  const size_t n = std::strlen(text);
  if (n == 0) return ucase;
  int cls = 0;
  if (n == 1) {
    cls = is_lower(s[0]) ? 0x00 : 0x60;
  } else {
    bool all_upper = true, all_lower = true;
    for (size_t i = 1; i < n; ++i) {
      all_upper = all_upper && is_upper(s[i]);
      all_lower = all_lower && is_lower(s[i]);
    }
    if (!is_lower(s[0])) {
      cls = all_upper ? 0xE0 : (all_lower ? 0x40 : 0xC0);
    } else {
      cls = all_lower ? 0x00 : 0x80;
    }
  }
  return (ucase & 0x1F) | cls;
}

int ftag_liaison_class(const char* text, int ucase) {
  const size_t n = std::strlen(text);
  if (n == 0) return ucase;
  int cls = 0;
  switch (text[n - 1]) {
    case 's': case 'x': case 'S': case 'X': cls = 1; break;
    case 'z': case 'Z': cls = 2; break;
    case 'd': case 't': case 'D': case 'T': cls = 3; break;
    case 'n': case 'N': cls = 4; break;
    case 'r': case 'R': cls = 5; break;
    case 'g': case 'G': cls = 6; break;
    case 'p': case 'P': cls = 7; break;
    default: break;
  }
  return (ucase & ~7) | cls;
}

int ftag_split(const LngHlpRecord& record, LngHlpRecord* parts) {
  auto field = [&record](int f) {
    const char* s = hlp_field(record, f);
    return s != nullptr ? s : "";
  };
  if (*field(HLP_PUNCT) || *field(HLP_EOS) || *field(HLP_BRACKET) || *field(HLP_XSC) || !*field(HLP_WORD)) return 0;
  const SplitFields fields{field(HLP_TAG), field(HLP_COMMENT), static_cast<int16_t>(record.proso)};
  int u = record.ucase, t = record.uctag;
  std::string w = field(HLP_WORD);
  int n = 0;
  auto write = [&](const std::string& part, const std::string& source) {
    if (n >= FTAG_MOST_PARTS) return false;
    yyy_hlp_build(parts, n, part.c_str(), source.c_str(), nullptr, nullptr, fields.tag, nullptr, nullptr,
                  fields.comment, fields.proso, u & 0xFF, t & 0xFF);
    ++n;
    return true;
  };
  if (w.size() > 2 && w[1] == '\'') {
    const std::string source = w.substr(0, 2);
    std::string part = w.substr(0, 1);
    if (in("dDlLjJmMnNtTsScC\xE7\xC7", static_cast<u8>(part[0]))) {
      if (static_cast<u8>(part[0]) == 0xE7 || static_cast<u8>(part[0]) == 0xC7) part = "c";
      part += "iy";
      u = ftag_case_class(part.c_str(), u) & ~7;
      part = lowered(part);
    } else {
      u = ftag_case_class(part.c_str(), u);
      part = lowered(part);
      u = ftag_liaison_class(part.c_str(), u);
      part += "'";
    }
    write(part, source);
    w = w.substr(2);
  }
  if (!w.empty()) {
    if (const char* spelling = compound_spelling(lowered(w))) {
      write(spelling, w);
      w.clear();
    }
  }
  if (w.empty()) return n;
  size_t at = 0;
  while (at < w.size() && !is_letter(static_cast<u8>(w[at]))) ++at;
  bool hyphen_before = at > 0 && w[at - 1] == '-';
  auto run_length = [&w](size_t from) {
    size_t r = 0;
    while (from + r < w.size() && is_letter(static_cast<u8>(w[from + r]))) ++r;
    return r;
  };
  size_t r = run_length(at);
  if (n == 0 && at + r == w.size()) return 0;
  while (at < w.size()) {
    bool hyphen_after = false;
    u = hyphen_before ? (u | 0x10) : (u & ~0x10);
    std::string part = w.substr(at, r);
    std::string source;
    size_t next = at + r;
    if (next < w.size() && w[next] == '\'') {
      source = part + "'";
      if (!qu_apostrophe(part, &t, &u)) {
        u = ftag_case_class(part.c_str(), u);
        part = lowered(part);
        u = ftag_liaison_class(part.c_str(), u);
        part += "'";
      }
      ++next;
    } else {
      hyphen_after = next < w.size() && w[next] == '-';
      source = part;
      u = ftag_case_class(part.c_str(), u);
      part = lowered(part);
      u = ftag_liaison_class(part.c_str(), u);
    }
    u = hyphen_after ? (u | 0x08) : (u & ~0x08);
    if (!write(part, source)) return 0;  // more parts than the area holds: the word stays whole
    at = next;
    while (at < w.size() && !is_letter(static_cast<u8>(w[at]))) ++at;
    r = run_length(at);
    hyphen_before = hyphen_after;
  }
  return n;
}

bool ftag_join(const char* word, const char* next, char* joined, int* uctag, int* ucase) {
  const std::string w = word, nx = next;
  const size_t len = w.size();
  std::string result;
  const std::string stem = len > 0 && w.back() == '\'' ? w.substr(0, len - 1) : w;
  if ((w == "s'" || w == "siy") && (nx == "il" || nx == "ils")) {
    result = nx == "il" ? "sil" : "sils";
    *uctag = 0;
    if (nx == "ils") *ucase |= 1;
  } else if (len > 2 && ends_with(w, "rd'") && nx == "hui") {
    result = stem + "ui";
    *uctag = 104;
    *ucase = 0;
  } else if (len > 4 && ends_with(w, "prud'")) {
    result = stem + lowered(nx);
    *uctag = 12;
  } else if (len > 2 && ends_with(w, "mp'")) {
    result = stem + "p" + lowered(nx);
    *uctag = 0;
  } else if (len > 2 && w.back() == '\'' && in("pntdsPNTDS", static_cast<u8>(w[len - 2])) &&
             is_vowel(static_cast<u8>(w[len - 3]))) {
    result = lowered(stem + w[len - 2] + nx);
    *uctag = 0;
    *ucase = ftag_liaison_class(result.c_str(), *ucase);
  } else if (len > 2 && ends_with(w, "lk'") && nx.compare(0, 2, "un") == 0) {
    result = stem + lowered(nx);
    *uctag = 13;
  } else if (len > 0 && w.back() == '\'' && !nx.empty()) {
    result = stem;
    if ((w == "aim'" && nx == "ra") || (w == "sauv'" && nx[0] == 't')) {
      result += "e" + nx;
    } else if (w == "p'" && nx == "tit") {
      result += nx;
      *uctag = 22;
    } else {
      result += nx;
    }
    result = stem + lowered(result.substr(stem.size()));
    *ucase = ftag_case_class(result.c_str(), *ucase);
    result = lowered(result);
    *ucase = ftag_liaison_class(result.c_str(), *ucase);
  } else {
    return false;
  }
  kvx::bounded_copy(joined, FTAG_TEXT_SIZE, result.c_str());
  return true;
}

namespace {

bool retag_letter(u8 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
         c == 0x9C || c == 0x9F || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD9 && c <= 0xDD) || (c >= 0xE0 && c <= 0xF6) ||
         c >= 0xF9;
}

bool number_form(const std::string& b) {
  size_t i = 0;
  bool digit = false;
  while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ',')) {
    digit = digit || b[i] != ',';
    ++i;
  }
  if (i == b.size()) return true;
  if (!digit) return false;
  for (; i < b.size(); ++i) {
    if (b[i] != 'e' && b[i] != 'm' && static_cast<u8>(b[i]) != 0xE8) return false;
  }
  return true;
}

// Plain typography: no accents, c cedilla as a capital, ligatures and n
// tilde as two letters.
std::string plain(std::string b) {
  ucs_unaccent(b.data());
  b = b.c_str();
  std::string out;
  for (const char ch : b) {
    switch (static_cast<u8>(ch)) {
      case 0xE7: out += '\xC7'; break;
      case 0x8C: out += "OE"; break;
      case 0x9C: out += "oe"; break;
      case 0xC6: out += "AE"; break;
      case 0xE6: out += "ae"; break;
      case 0xD1: out += "NI"; break;
      case 0xF1: out += "ni"; break;
      default: out += ch; break;
    }
  }
  return out;
}

}  // namespace

bool ftag_retag(char* word, int* uctag, int* ucase, const char* next, int mode) {
  std::string b = word;
  if (number_form(b)) return false;
  std::string kept;
  for (const char ch : b) {
    if (retag_letter(static_cast<u8>(ch))) kept += ch;
  }
  const bool removed = kept.size() != b.size();
  b = kept;
  const int u_in = *ucase;
  auto done = [&](const std::string& result) {
    kvx::bounded_copy(word, FTAG_TEXT_SIZE, result.c_str());
    return true;
  };
  const size_t n = b.size();
  if (n >= 2 && (*ucase & 0x08) && std::strcmp(next, "je") == 0 && (b.back() == 'e' || static_cast<u8>(b.back()) == 0xE9)) {
    const u8 before = static_cast<u8>(b[n - 2]);
    if (is_consonant(before) || in("Y\xDD\x9Fy\xFD\xFF", before)) {
      b.back() = '\xE8';
      *uctag = 5;
      return done(b);
    }
  }
  if ((*ucase & 0x10) && (b == "je" || b == "ce")) {
    *uctag = 77;
    return done("x" + b);
  }
  int v = *ucase;
  v = ftag_case_class(b.c_str(), v);
  b = lowered(b);
  v = ftag_liaison_class(b.c_str(), v);
  if (mode == 0) b = plain(b);
  if ((b == "st" || b == "saint") && (v & 0x4B) == 0x4B) {
    *ucase = 11;
    return done("saint");
  }
  if (b == "jean" && (v & 0x58) == 0) {
    *ucase = v;
    return done("djinn");
  }
  if (b == "bis") {
    *ucase = 17;
    return done(b);
  }
  if (mode == 1 && (u_in & 0xE0) == 0xE0) {
    const int row = find_row(ftag_accents, b.c_str());
    if (row >= 0) return done(ftag_accents[row][1]);
  }
  if ((v & 0xE0) == 0x40 || (b == "mit" && (v & 0xE0) == 0xE0)) {
    const int row = mode == 1 ? find_row(ftag_names_full, b.c_str()) : find_row(ftag_names_plain, b.c_str());
    if (row >= 0) {
      *ucase = v;
      *uctag = 0;
      return done(mode == 1 ? ftag_names_full[row][1] : ftag_names_plain[row][1]);
    }
  }
  if (mode == 1 && (b.compare(0, 5, "heroi") == 0 || b.compare(0, 5, "h\xE9roi") == 0)) {
    b[1] = '\xE9';
    b[4] = '\xEF';
    *ucase = v;
    return done(b);
  }
  if (b.size() >= 2 && std::all_of(b.begin(), b.end(), [](char ch) { return is_consonant(static_cast<u8>(ch)); })) {
    *ucase = (v & 0x1F) | 0xE0;
    *uctag = 49;
    return done(b);
  }
  if (mode == 1) return removed ? done(b) : false;
  *ucase = v;
  return done(b);
}

int ftag_break_key(const char* text, const char* next1, const char* next2, char key[5]) {
  std::strcpy(key, "0000");
  int row = find_row(ftag_break_keys, text);
  if (row < 0) return 0;
  const std::string continued = std::string(text) + "%";
  for (; row < static_cast<int>(std::size(ftag_break_keys)) - 1; ++row) {
    const char* const* r = ftag_break_keys[row];
    int matched = 0;
    if (r[1][0] == '\0') {
      matched = 1;
    } else if (std::strcmp(r[1], next1) == 0) {
      if (r[2][0] == '\0') {
        matched = 2;
      } else if (std::strcmp(r[2], next2) == 0) {
        matched = 3;
      }
    }
    if (matched > 0) {
      std::memcpy(key, r[3], 4);
      key[4] = '\0';
      return matched;
    }
    if (row + 1 >= static_cast<int>(std::size(ftag_break_keys)) - 1 || continued != ftag_break_keys[row + 1][0]) {
      return 0;
    }
  }
  return 0;
}
