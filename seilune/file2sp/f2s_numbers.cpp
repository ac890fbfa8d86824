// The reading of numbers of the French analysis (see f2s_numbers.h).
#include "seilune/file2sp/f2s_numbers.h"

#include <cstring>

#include "seilune/file2sp/f2s_transcribe.h"

namespace {

// The units 0..20 (0 empty; the "e" of 1 and 11 is the conjunction of 21,
// 31 ... 71).
const char* const kUnits[21] = {"",          "e\xB1",    "d\xAA",  "trw\xAE",   "katr\xB0", "s\xB2",    "si",
                                "s\xABt",    "\xB5i",    "n\xAC" "f", "di",        "e\xB3z",   "duz",      "tr\xABz",
                                "kat\xADrz", "k\xB2z",   "s\xABz", "diss\xABt", "diz\xB5i", "dizn\xAC" "f", "v\xB2t"};
// Indexed by the tens digit. Entries 0 and 1 stay empty because values up to 20 are taken whole
// from kUnits.
const char* const kTens[10] = {"", "", "v\xB2t", "tr\xB4t", "kar\xB4t", "s\xB2k\xB4t", "swas\xB4t", "s\xABpt\xB4t",
                               "\xB5it\xB4t", "non\xB4t"};
// NumberWordClass compares this with the last two bytes of a reading, so its length has to stay
// two.
constexpr char kHundred[] = "s\xB4";

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string pstr_text(const PStr* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Cuts a longer reading to F2S_SENTENCE_MAX bytes; out needs room for that many plus the length
// byte.
void set_pstr(PStr* out, const std::string& s) {
  const size_t n = s.size() > F2S_SENTENCE_MAX ? F2S_SENTENCE_MAX : s.size();
  out[0] = static_cast<uint8_t>(n);
  std::memcpy(out + 1, s.data(), n);
}

}  // namespace

void RomanToDecimal(int w, F2sContext* context) {
  PStr* text = context->words[w].text;
  // Two leading spell marks are skipped, and they vanish when the decimal text replaces the word.
  int from = text[0] >= 2 && text[1] == F2S_SPELL_MARK && text[2] == F2S_SPELL_MARK ? 3 : 1;
  auto value = [](uint8_t c) {
    switch (c) {
      case 'i': return 1;
      case 'v': return 5;
      case 'x': return 10;
      case 'l': return 50;
      case 'c': return 100;
      case 'd': return 500;
      case 'm': return 1000;
      default: return 0;
    }
  };
  long total = 0;
  for (int p = from; p <= text[0]; ++p) {
    const int v = value(text[p]);
    // A smaller letter before a larger one is subtracted: "xiv" gives 10 - 1 + 5 = 14. Letters
    // without a value count 0, and the form of the numeral is not checked.
    if (p < text[0] && value(text[p + 1]) > v) {
      total -= v;
    } else {
      total += v;
    }
  }
  PStrFromC(text, sizeof context->words[w].text, std::to_string(total < 0 ? 0 : total).c_str());
}

// Takes up to three characters, which must be digits because they go to std::stoi. thousands says
// that "mil" will follow, and variant picks the way 70 to 99 are built.
std::string ReadDigitGroup(const std::string& digits, bool thousands, uint32_t variant) {
  std::string out, d = digits;
  bool hundreds = false;
  if (d.size() == 3) {
    const int h = d[0] - '0';
    if (h == 1) {
      out = kHundred;
    } else if (h == 4) {
      out = "katr\xAFs\xB4";
    } else if (h > 1) {
      out = std::string(kUnits[h]) + kHundred;
    }
    // Set even when the hundreds digit is 0, so "000" yields an empty string rather than "zero",
    // and "005" yields the unit alone.
    hundreds = true;
    d = d.substr(1);
  }
  const int v = d.empty() ? 0 : std::stoi(d);
  auto unit0_19 = [](int n) { return std::string(kUnits[n]); };
  if (v == 0) {
    if (!thousands && !hundreds) out += "zero";
  } else if (v <= 20) {
    std::string u = kUnits[v];
    // Drops the leading conjunction byte, which is wanted in 21 (tens entry plus unit) but not in
    // a 1 on its own.
    if (v == 1) u = u.substr(1);
    if (v == 11) u = thousands || hundreds ? u.substr(1) : "'" + u.substr(1);
    if (v == 20) u.pop_back();
    out += u;
  } else if (v < 60) {
    out += std::string(kTens[v / 10]) + kUnits[v % 10];
  } else if (v < 80) {
    // 75 is the sixty entry plus unit 15 in variant 1789, and the seventy entry plus unit 5 in the
    // others.
    out += variant == 1789 || v < 70 ? kTens[6] + unit0_19(v - 60) : kTens[7] + unit0_19(v - 70);
  } else if (variant == 1789 || (variant == 1995 && v < 90)) {
    // 95 is built on eighty plus 15 in variant 1789 alone; 1995 stops using this form at 90.
    out += "katr\xAFv\xB2" + unit0_19(v - 80);
  } else if (v >= 90) {
    out += kTens[9] + unit0_19(v - 90);
  } else {
    out += kTens[8] + unit0_19(v - 80);
  }
  // Removes the conjunction from 81, where it is the first of the unit's two bytes; the next line
  // does so for 91, whose unit has three.
  if (v == 81 && variant != 2002 && out.size() >= 2) out.erase(out.size() - 2, 1);
  if (v == 91 && variant == 1789 && out.size() >= 3) out.erase(out.size() - 3, 1);
  // "1000" is read as "mil" with no unit in front.
  if (v == 1 && thousands && !hundreds) out.clear();
  return out;
}

// Classes the number by how its reading ends and completes that ending. The tests use e2 and c as
// taken at the start, so phonemes appended on the way do not affect later ones.
void NumberWordClass(SycProcess*, int w, PStr* out, F2sContext* context) {
  F2sWord& word = context->words[w];
  std::string s = pstr_text(out);
  const std::string e2 = s.size() >= 2 ? s.substr(s.size() - 2) : s;
  const uint8_t c = s.empty() ? 0 : static_cast<uint8_t>(s.back());
  auto category = [&word](int value, int bits) {
    word.category = static_cast<uint16_t>(value);
    word.flags = static_cast<uint16_t>(word.flags | bits);
  };
  // 200 has a unit before the hundred and gets 90; a bare 100 is two bytes long, fails the size
  // test and gets 89 below.
  if (s.size() >= 3 && e2 == kHundred && s[s.size() - 3] != 'l') {
    category(90, 0x01);
  } else if (ends_with(s, "\xAFv\xB2") || c == 0xAA || c == 0xAE) {
    category(86, 0x01);
  } else if (e2 == "v\xB2" || e2 == kHundred) {
    category(89, 0x03);
  } else if (c == 0xB1) {
    category(87, 0x04);
  } else if (e2 == "s\xB2") {
    category(88, 0);
    s += 'k';
  } else if (e2 == "si" || e2 == "di") {
    category(88, 0);
    s += 's';
  } else if (e2 == "\xB5i") {
    category(88, 0);
    s += 't';
  } else if (e2 == "l#") {
    category(90, 0);
  } else {
    category(86, 0);
  }
  if (e2 == "\xB4t" || c == 'z' || c == 'l') s += static_cast<char>(0xB0);
  // A final 1 takes another ending before these unit words, and the flags set above are cleared
  // with it.
  if (c == 0xB1 && w + 1 < context->wordCount) {
    const PStr* next = context->words[w + 1].text;
    if (PStrEqualsC(next, 1, next[0], "\xFE\xFEmn") || PStrEqualsC(next, 1, next[0], "h") ||
        PStrEqualsC(next, 1, next[0], "s")) {
      s.pop_back();
      s += "\xB5n";
      word.flags = 0;
    }
  }
  set_pstr(out, s);
}

// Works on the ending left by NumberWordClass, so it has to run after it: 6 arrives as "sis" and
// becomes "siz" plus the ending. The category and flags set there are replaced.
void OrdinalForm(SycProcess*, int w, PStr* out, F2sContext* context) {
  F2sWord& word = context->words[w];
  word.category = 24;
  word.flags = 0;
  static constexpr char kEnding[] = "j\xABm\xB0";
  std::string s = pstr_text(out);
  if (ends_with(s, "e\xB1") || ends_with(s, "\xB2\xB1") || ends_with(s, "\xB4\xB1") || ends_with(s, "l\xB1")) {
    s.pop_back();
    s += std::string("\xB5n") + kEnding;
  } else if (ends_with(s, "\xB1")) {
    s += static_cast<char>(0xAF);
  } else if (ends_with(s, "d\xAA") || ends_with(s, "trw\xAE")) {
    s += std::string("z") + kEnding;
  } else if (ends_with(s, "katr\xB0")) {
    s.pop_back();
    s += std::string("i") + kEnding;
  } else if (ends_with(s, "sis") || ends_with(s, "dis")) {
    s.pop_back();
    s += std::string("z") + kEnding;
  } else if (ends_with(s, "n\xAC" "f")) {
    s.pop_back();
    s += std::string("v") + kEnding;
  } else if (ends_with(s, "v\xB2") || ends_with(s, kHundred)) {
    s += std::string("t") + kEnding;
  } else if (ends_with(s, "miljar")) {
    s += std::string("d") + kEnding;
  } else if (ends_with(s, "milj\xB3")) {
    s.pop_back();
    s += std::string("\xADn") + kEnding;
  } else {
    // Mostly drops the final schwa added earlier, so 12 goes back to "duz" before the ending; a
    // final k or t, as in 5 or 8, is kept.
    if (!s.empty() && s.back() != 'k' && s.back() != 't') s.pop_back();
    s += kEnding;
  }
  set_pstr(out, s);
}

void ReadNumber(SycProcess* process, int w, PStr* out, F2sContext* context) {
  std::string t = pstr_text(context->words[w].text);
  std::string o;
  int zeros = 0;
  bool readZeros = false;
  while (t.size() > 1 && t[0] == '0') {
    t.erase(0, 1);
    o += "zero";
    readZeros = true;
    // Zeros are grouped in pairs. "007" speaks two zeros, then '*' because one digit is left; with
    // more digits left the separator is used.
    if (++zeros % 2 == 0) o += t.size() <= 1 ? '*' : static_cast<char>(F2S_NUMBER_SEPARATOR);
  }
  bool ordinal = false;
  if (ends_with(t, "eme")) {
    t.erase(t.size() - 3);
    ordinal = true;
  } else if (!t.empty() && (t.back() == 'e' || static_cast<uint8_t>(t.back()) == 0x8A)) {
    ordinal = true;
  }
  while (!t.empty() && (t.back() < '0' || t.back() > '9')) t.pop_back();
  size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  t = t.substr(0, digits);
  // This path returns early, so neither NumberWordClass nor an ordinal ending is applied. The
  // chain below has no branch past k = 4, so the limit must not exceed 15 digits.
  if (t.size() > F2S_MOST_READ_DIGITS) {
    // Beyond the billions the groups have no names: digit by digit.
    out[0] = 0;
    PStr text[F2S_PSTR_SIZE];
    PStrFromC(text, sizeof text, t.c_str());
    F2sReadDigits(process, text, context);
    set_pstr(out, o + pstr_text(context->workText));
    context->words[w].category = 86;
    return;
  }
  const uint32_t variant = context->frenchVariant;
  bool pendingZeros = zeros % 2 == 1;
  auto separator = [&o, &readZeros] {
    if (o.empty()) return;
    if (readZeros) {
      readZeros = false;
    } else {
      o += static_cast<char>(F2S_NUMBER_SEPARATOR);
    }
  };
  for (size_t at = 0; at < t.size();) {
    const size_t left = t.size() - at;
    // The first group takes the odd digits so that the rest fall in threes: 1234567 splits into 1,
    // 234 and 567, with k = 2, 1 and 0.
    const size_t len = left % 3 == 0 ? 3 : left % 3;
    const std::string group = t.substr(at, len);
    at += len;
    const size_t k = (left - 1) / 3;
    if (k > 0 && pendingZeros) {
      o += '*';
      pendingZeros = false;
    }
    if (k == 0) {
      if (group != "000" && !o.empty() && !readZeros) o += '*';
      o += ReadDigitGroup(group, false, variant);
    } else if (k == 1) {
      const std::string r = ReadDigitGroup(group, true, variant);
      // An empty r means either 1 or 000. For 1000 nothing has been said yet, so "mil" is added;
      // for 1000000 the millions are already in o and "mil" is left out.
      if (o.empty() || o.back() == '*' || static_cast<uint8_t>(o.back()) == F2S_NUMBER_SEPARATOR || !r.empty()) {
        separator();
        o += r + "mil";
      }
    } else if (k == 2) {
      const std::string r = ReadDigitGroup(group, false, variant);
      if (o.empty() || !r.empty()) {
        separator();
        o += r + "milj\xB3";
      }
    } else if (k == 3) {
      const std::string r = ReadDigitGroup(group, false, variant);
      if (o.empty() || !r.empty()) {
        o += r + "miljar";
        readZeros = false;
      }
    } else if (k == 4) {
      o += ReadDigitGroup(group, true, variant) + "mil" + "miljar";
    }
  }
  // Covers 8, 11 and 1 at the start of a reading. A lone 11 already got its apostrophe from
  // ReadDigitGroup and does not match, so it is not doubled.
  if (o.rfind("\xB5i", 0) == 0 || o.rfind("\xB3z", 0) == 0 || o.rfind("\xB1", 0) == 0) o.insert(0, "'");
  set_pstr(out, o);
  NumberWordClass(process, w, out, context);
  if (ordinal) OrdinalForm(process, w, out, context);
}
