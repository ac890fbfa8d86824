// Text preparation of a cut sentence (f2s_textprep.h).
//
// The sentence S carries the tagger's helper marks ("//N-") that the
// sentence text T lacks: the cursor skips them in S without moving in T,
// so that both stay in step.
#include "seilune/file2sp/f2s_textprep.h"

#include <cctype>
#include <cstring>
#include <string>

#include "seilune/file2sp/f2s_wordtables.h"

namespace {

// Rewrites a sentence in place in two passes, one over apostrophes, one over numbers, units, dots
// and hyphens. Both walk S and T with a Cursor whose i and k stand on corresponding characters.
// The loops advance both indexes by one after an edit, so an edit that changes a length has to
// leave them on the last character it dealt with; otherwise later edits would reach the wrong
// characters of T. A PStr holds its length in byte 0 and its text from position 1.
constexpr int kSetVowelLetters = 5;
constexpr int kSetWordLetters = 14;
constexpr int kSetPunctuation = 15;
constexpr int kSetAfterComma = 26;
constexpr int kSetCapitals = 29;
constexpr uint8_t kSpellMark = 0xFE;

bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool line_end(uint8_t c) { return c == '\n' || c == '\r'; }

// The length of a helper mark ("//N-") at p of s, 0 when none.
int helper_mark_at(const PStr* s, int p) {
  if (PChar(s, p) != '/' || PChar(s, p + 1) != '/') return 0;
  int q = p + 2;
  while (digit(PChar(s, q))) ++q;
  // At least one digit is required, so a bare "//" stays text. The closing hyphen is optional:
  // "//12-" gives 5 and "//12" gives 4.
  if (q == p + 2) return 0;
  if (PChar(s, q) == '-') ++q;
  return q - p;
}

// The two strings and their positions.
struct Cursor {
  SycProcess* process;
  F2sContext* context;
  PStr* s;
  PStr* t;
  int i = 1;
  int k = 1;
  bool setN = false;

  uint8_t at(int p) const { return PChar(s, p); }
  bool in(int p, int set) const { return InSet(context, at(p), set); }
  bool letter(int p) const { return in(p, kSetWordLetters); }
  // S[a..b] equals text (positions outside never match).
  bool is(int a, const char* text) const {
    const int n = static_cast<int>(std::strlen(text));
    // A text longer than what stands before the cursor gives a start below 1, which is refused
    // before the comparison.
    return a >= 1 && PStrEqualsC(s, a, a + n - 1, text);
  }
  // The text ends at i - 1 (folding: 1 also in capitals, 3 also with a
  // capital first letter).
  bool ends(const char* text, int folding = 0) const {
    const int n = static_cast<int>(std::strlen(text));
    if (is(i - n, text)) return true;
    std::string upper = text, first = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return (folding >= 1 && is(i - n, upper.c_str())) || (folding == 3 && is(i - n, first.c_str()));
  }
  bool starts(int a, const char* text, int folding) const {
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return is(a, text) || (folding >= 1 && is(a, upper.c_str()));
  }
  void set_t(uint8_t c) const {
    // The bounds check keeps a write from landing on the length byte or beyond the end of T.
    if (k >= 1 && k <= t[0]) t[k] = c;
  }
  void insert_s(int p, const char* text) const {
    PStr add[F2S_PSTR_SIZE];
    PStrFromC(add, sizeof add, text);
    PStrInsert(process, add, s, p, F2S_SENTENCE_MAX);
  }
  void insert_t(int p, const char* text) const {
    PStr add[F2S_PSTR_SIZE];
    PStrFromC(add, sizeof add, text);
    PStrInsert(process, add, t, p, F2S_SENTENCE_MAX);
  }
  // Replaces n characters of S at p by text; the characters added.
  int replace_s(int p, int n, const char* text) const {
    // The gain is read from the length byte, so it reflects what the insertion really did, not
    // what was asked for.
    const int before = s[0];
    PStrDelete(s, p, n);
    insert_s(p, text);
    return s[0] - before;
  }
};

bool clitic_letter(uint8_t c) { return std::strchr("dDlLjJmMnNtTsScC", c) != nullptr || c == 0x80 || c == 0x87; }

// The edits of the apostrophe at c.i; false when no case of the table
// set fits (the caller glues).
void apostrophe(Cursor& c) {
  const int i = c.i;
  const uint8_t before = c.at(i - 1);
  auto glue = [&] {
    c.s[i] = F2S_GLUE;
    c.set_t(F2S_KEPT_APOSTROPHE);
  };
  auto elided_qu = [&](char k) {
    // Three characters replace three, so no index moves and T keeps its apostrophe: "presqu'"
    // becomes "pres", the glue byte, "k" and a blank.
    c.s[i - 2] = F2S_GLUE;
    c.s[i - 1] = static_cast<uint8_t>(k);
    c.s[i] = ' ';
  };
  const int fold = c.setN ? 1 : 0;
  const bool s_before = before == 's' || (c.setN && before == 'S');
  // s'il (not s'ils), then s'ils
  if (s_before && c.starts(i + 1, "il", fold) && !c.starts(i + 1, "ils", fold)) return glue();
  if (s_before && c.starts(i + 1, "ils", fold)) {
    glue();
    c.s[i + 3] = F2S_GLUE;
    c.i += 2;
    c.k += 3;
    return;
  }
  if (c.setN ? c.ends("aujourd", 3) : (c.is(i - 2, "rd") && c.is(i + 1, "hui"))) return glue();
  if (c.ends("prud", 3)) return glue();
  if (c.setN ? (c.ends("presqu", 3) || c.ends("quelqu", 3)) : (c.ends("squ", 1) || c.ends("uoiqu"))) {
    return elided_qu('k');
  }
  if (!c.setN && (c.ends("LQU") || c.ends("lqu") || c.ends("UOIQU"))) return elided_qu('K');
  // From here to the vowel case the apostrophe is overwritten by a copy of the consonant before
  // it, so "mp'" becomes "mpp". The lengths stay equal and T records a kept apostrophe.
  if (c.ends("mp")) {
    c.s[i] = 'p';
    return c.set_t(F2S_KEPT_APOSTROPHE);
  }
  if (c.ends("MP")) {
    c.s[i] = 'P';
    return c.set_t(F2S_KEPT_APOSTROPHE);
  }
  // strchr also finds the terminating zero of its list, hence the separate test that before is not
  // 0.
  if (std::strchr("pntdsPNTDS", before) != nullptr && before != 0 && c.in(i - 2, kSetVowelLetters)) {
    c.s[i] = before;
    return c.set_t(F2S_KEPT_APOSTROPHE);
  }
  if (c.ends("grand", 3)) {
    if (c.setN) return glue();
    c.s[i - 1] = ' ';
    c.s[i] = F2S_GLUE;
    return;
  }
  // A clitic standing alone becomes a word of its own. For "l'eau", S becomes "liy eau" and T gets
  // two blanks after its apostrophe; both grow by two and both indexes move from 2 to 4, the blank
  // before "eau".
  if (clitic_letter(before) && !c.letter(i - 2)) {
    if (before == 0x80 || before == 0x87) c.s[i - 1] = 'c';
    c.s[i] = 'i';
    c.insert_s(i + 1, "y ");
    c.insert_t(c.k + 1, "  ");
    c.i += 2;
    c.k += 2;
    return;
  }
  if (c.setN && (c.ends("squ", 1) || c.ends("quoiqu", 3))) return elided_qu('k');
  const bool qu = c.setN ? c.ends("qu", 3) : (c.ends("qu") || c.ends("Qu"));
  const bool QU = !c.setN && c.ends("QU");
  // The letter test keeps words that merely end in "qu" out of this case. "qu'il" becomes "kiy il"
  // in S, one character longer, and T gains one blank to match, so both indexes move by the same
  // two.
  if ((qu || QU) && !c.letter(i - 3)) {
    c.s[i - 2] = QU ? 'I' : 'i';
    c.s[i - 1] = QU ? 'Y' : 'y';
    c.s[i] = ' ';
    c.insert_s(i - 2, QU ? "K" : "k");
    c.set_t(F2S_KEPT_APOSTROPHE);
    c.insert_t(c.k + 1, " ");
    c.i += 2;
    c.k += 2;
    return;
  }
  glue();
}

// The order of the endings is free: ordinal_at wants punctuation, a blank or a line end after a
// match, so "e" cannot claim the start of "eme".
const char* const kOrdinalsA[] = {"e", "\x8Ame", "ier", "eme", "er", "ere", "\x8Are", "bre", "\x8A"};
const char* const kOrdinalsN[] = {"e", "ier", "eme", "er", "ere", "\x8Are", "\x8Ame", "bre", "EME", "ERE", "IER", "ER", "BRE"};

// Literals such as "\x82" "dit" are split because d is a hexadecimal digit and would otherwise be
// read as part of the escape.
const char* const kAbbreviationsA[] = {
    "amp", "arr", "art", "atm", "av", "bat", "boul", "cal", "cap", "chap", "cit", "col", "cont", "cos", "cour",
    "dag", "dal", "dam", "diam", "d\x82p", "div", "env", "ep", "etc", "ex", "fig", "ha", "ibid", "id", "lat", "loc",
    "log", "long", "ma", "max", "mat", "min", "mo", "no", "op", "prof", "sec", "sem", "sept", "sin", "tang", "var",
    "viz", "vol", "\x82" "dit", "Arr", "Art", "Av", "Bat", "Boul", "Chap", "Col", "D\x82p", "Div", "Etc", "Ex", "Fig",
    "Max", "Mat", "Min", "Mo", "No", "Prof", "Sept", "Vol", "Ed", "Edit"};
const char* const kAbbreviationsN[] = {
    "amp", "arr", "art", "atm", "av", "bat", "boul", "cal", "cap", "chap", "cit", "col", "cont", "cos", "cour",
    "dag", "dal", "dam", "diam", "dep", "div", "env", "ep", "ed", "etc", "ex", "fig", "ha", "ibid", "id", "lat", "loc",
    "log", "long", "ma", "mat", "max", "min", "mo", "no", "op", "prof", "sec", "sem", "sept", "sin", "tang", "var",
    "viz", "vol", "edit", "\x82" "dit", "d\x82p", "\x82p", "\x82" "d", "D\x82p", "Arr", "Art", "Av", "Bat", "Boul",
    "Chap", "Col", "Dep", "Div", "Etc", "Ex", "Fig", "Max", "Mat", "Min", "Mo", "No", "Prof", "Sept", "Vol", "Ed",
    "Edit"};

bool after_blank_or_start(const PStr* s, int p) { return p <= 1 || s[p - 1] == ' ' || line_end(s[p - 1]); }

// The ordinal ending of the table set at p, followed by punctuation, a
// blank or a line end.
bool ordinal_at(const Cursor& c, int p) {
  auto fits = [&](const char* ending) {
    const int n = static_cast<int>(std::strlen(ending));
    const uint8_t next = c.at(p + n);
    return c.is(p, ending) && (c.in(p + n, kSetPunctuation) || next == ' ' || line_end(next));
  };
  if (c.setN) {
    for (const char* e : kOrdinalsN) {
      if (fits(e)) return true;
    }
    return false;
  }
  for (const char* e : kOrdinalsA) {
    if (fits(e)) return true;
  }
  return false;
}

// A unit letter glued to a number is read when no letter follows it.
bool lone_letter_after(const Cursor& c, int p) {
  // The second half also refuses a letter followed by punctuation and then a character of
  // kSetAfterComma, where the letter belongs to something longer than a unit.
  return !c.in(p + 1, kSetAfterComma) && !(c.in(p + 1, kSetPunctuation) && c.in(p + 2, kSetAfterComma));
}

void mark_spelled(Cursor& c, int at) {
  // The marks go into S alone, so k stays; i moves by two when they land at or before it, to
  // remain on the same character.
  c.insert_s(at, "\xFE\xFE");
  if (at <= c.i) c.i += 2;
}

// The dot at c.i.
void dot(Cursor& c, bool* inNumber) {
  const int i = c.i;
  const bool three = digit(c.at(i + 1)) && digit(c.at(i + 2)) && digit(c.at(i + 3)) && !digit(c.at(i + 4));
  if (three && digit(c.at(i - 1)) && !*inNumber) {
    // The integer part: one to three digits after a blank, a line end or
    // the start, not beginning with 0 (3.141.592 reads its second dot as
    // a decimal point).
    int a = i - 1;
    while (a > 1 && digit(c.at(a - 1))) --a;
    // In "12.345" the dot is at 3 and the integer part starts at 1, so the distance 2 passes and
    // the number becomes 12345. "0.125" fails on its leading 0 and goes on to the decimal case.
    const bool integer = i - a <= 3 && after_blank_or_start(c.s, a) && c.at(a) != '0';
    if (integer) {
      PStrDelete(c.s, i, 1);
      PStrDelete(c.t, c.k, 1);
      // Stepping back makes the loop's increment land on the character that moved into the place
      // of the dot.
      --c.i;
      --c.k;
      return;
    }
  }
  if (digit(c.at(i + 1)) || (digit(c.at(i - 1)) && c.letter(i + 1))) {
    // Six characters replace one, so i moves by 5 to the closing blank, while T keeps its dot and
    // gains one 0x02. In "3.14" the next step puts both indexes on the 1.
    c.replace_s(i, 1, " poin ");
    c.i += 5;
    c.insert_t(c.k + 1, "\x02");
    ++c.k;
    *inNumber = true;
    return;
  }
  const uint8_t next = c.at(i + 1);
  const bool ends_word = c.letter(i + 1) || next == ' ' || next == '-' || next == '_' || line_end(next);
  // With two letters before it the dot ends a word, or continues an acronym that was marked at its
  // first dot. A listed abbreviation gets the spell marks at its start.
  if (c.letter(i - 1) && c.letter(i - 2)) {
    if (!ends_word) return;
    PStrDelete(c.s, i, 1);
    PStrDelete(c.t, c.k, 1);
    int start = 0;
    if (EndsWithAbbreviation(c.setN, c.s, i, &start)) mark_spelled(c, start);
    --c.i;
    --c.k;
    return;
  }
  if (!c.letter(i - 1)) {
    PStrDelete(c.s, i, 1);
    PStrDelete(c.t, c.k, 1);
    --c.i;
    --c.k;
    return;
  }
  if (!ends_word) return;
  // One letter before the dot means an initial. For "S.N. " the first dot goes and the marks are
  // put before S; the second dot then follows two letters and is removed above, so one pair of
  // marks serves the whole acronym.
  PStrDelete(c.s, i, 1);
  PStrDelete(c.t, c.k, 1);
  int a = i - 1;
  while (a > 1 && !std::strchr(" -_'", c.s[a - 1]) && !line_end(c.s[a - 1])) --a;
  // The walk back does not stop at spell marks, so a word already marked starts with them and is
  // not marked twice.
  if (!(c.at(a) == kSpellMark && c.at(a + 1) == kSpellMark) && c.at(a) < 0x80) mark_spelled(c, a);
  --c.i;
  --c.k;
}

// The run of letters from p (for spreading): its last position.
int letters_end(const Cursor& c, int p) {
  while (c.letter(p + 1)) ++p;
  return p;
}

void digit_at(Cursor& c) {
  const int i = c.i;
  if (c.setN && c.at(i - 1) == 'A') c.s[i - 1] = 0x86;
  if (c.letter(i - 1)) {
    // For "AB4", S becomes "A B 4" and T becomes "AB", two 0x02 and "4": one for the blank before
    // the digit, one for the blank that SpreadLetters adds. Both indexes end at 5, on the digit.
    c.insert_s(i, " ");
    c.insert_t(c.k, "\x02");
    ++c.k;
    int a = i - 1;
    while (a > 1 && c.s[a - 1] != ' ' && !line_end(c.s[a - 1])) --a;
    int k = c.k - 1;
    const int added = SpreadLetters(c.process, c.s, a, i - 1, c.t, &k);
    c.k += added;
    c.i += 1 + added;
  }
  const int d = c.i;
  if (!c.letter(d + 1)) return;
  const char* unit = f2s_glued_unit(c.at(d + 1));
  if (unit != nullptr && lone_letter_after(c, d + 1)) {
    std::string word = std::string(" ") + unit;
    // The unit's last letter in S and the single unit letter in T are where the indexes stop, so
    // the inserted name is not scanned again.
    c.replace_s(d + 1, 1, word.c_str());
    c.insert_t(c.k + 1, "\x02");
    c.k += 2;
    c.i = d + static_cast<int>(word.size());
    return;
  }
  if (ordinal_at(c, d + 1)) return;
  // The blank after the digit stands for the 0x02 after it in the text.
  c.insert_s(d + 1, " ");
  c.insert_t(c.k + 1, "\x02");
  c.i = d + 1;
  ++c.k;
  const int last = letters_end(c, d + 2);
  // Letters enclosed by digits, as in "3BC4", are left alone here; the visit to the next digit
  // spreads them.
  if (digit(c.at(last + 1))) return;
  int k = c.k + 1;
  // For "3BC" the result is "3 B C" in S and "3", two 0x02, "BC" in T, with both indexes at 5 on
  // the C.
  const int added = SpreadLetters(c.process, c.s, d + 2, last, c.t, &k);
  c.i = last + added;
  c.k = k + (last - d - 2);
}

void blank_at(Cursor& c) {
  const int i = c.i;
  if (!digit(c.at(i - 1))) return;
  if (c.letter(i + 1) && lone_letter_after(c, i + 1)) {
    if (const char* unit = f2s_spaced_unit(c.at(i + 1))) {
      const std::string word = std::string(" ") + unit;
      c.replace_s(i + 1, 1, word.c_str());
      c.i += static_cast<int>(word.size());
      ++c.k;
      return;
    }
  }
  for (const F2sUnit* u = f2s_units(); u->abbreviation != nullptr; ++u) {
    const int n = static_cast<int>(std::strlen(u->abbreviation));
    const uint8_t after = c.at(i + 1 + n);
    if (!c.is(i + 1, u->abbreviation)) continue;
    // The end test stops a short abbreviation from matching the start of a longer word;
    // F2S_OUTSIDE admits a unit that ends the sentence.
    if (!(c.in(i + 1 + n, kSetPunctuation) || after == ' ' || line_end(after) || after == F2S_OUTSIDE)) continue;
    const char* word = c.setN && u->wordN != nullptr ? u->wordN : u->word;
    c.replace_s(i + 1, n, word);
    // i goes to the last letter of the full word and k to the last letter of the abbreviation,
    // which T keeps.
    c.i += static_cast<int>(std::strlen(word));
    c.k += n;
    return;
  }
}

}  // namespace

int SpreadLetters(SycProcess* process, PStr* s, int a, int b, PStr* text, int* k) {
  int added = 0;
  const PStr blank[2] = {1, ' '};
  const PStr more[2] = {1, F2S_MORE_WORD};
  // The step is 2 and the bound grows with added because each blank pushes the rest along. "abc"
  // takes blanks at 2 and 4 and becomes "a b c"; a single character takes none.
  for (int p = a + 1; p <= b + added; p += 2) {
    if (!PStrInsert(process, blank, s, p, F2S_SENTENCE_MAX)) break;
    ++added;
  }
  for (int n = 0; n < added; ++n) {
    if (PStrInsert(process, more, text, *k, F2S_SENTENCE_MAX)) ++*k;
  }
  return added;
}

bool EndsWithAbbreviation(bool setN, const PStr* s, int p, int* start) {
  auto check = [&](const char* word) {
    const int n = static_cast<int>(std::strlen(word));
    const int a = p - n;
    if (a < 1 || !PStrEqualsC(s, a, p - 1, word)) return false;
    // Requiring a boundary before the word keeps "art" from being found in "quart".
    if (!after_blank_or_start(s, a)) return false;
    *start = a;
    return true;
  };
  if (setN) {
    for (const char* w : kAbbreviationsN) {
      if (check(w)) return true;
    }
    return false;
  }
  for (const char* w : kAbbreviationsA) {
    if (check(w)) return true;
  }
  return false;
}

void PrepareApostrophes(SycProcess* process, F2sContext* context) {
  Cursor c{process, context, context->sentence, context->sentenceText};
  c.setN = f2s_full_typography(process) == 0;
  for (; c.i <= c.s[0]; ++c.i, ++c.k) {
    if (const int n = helper_mark_at(c.s, c.i)) {
      // The loop's increments complete the skip: a five-character mark moves i by 5 in all and
      // leaves k where it was.
      c.i += n - 1;
      --c.k;
      continue;
    }
    if (c.s[c.i] == '\'') apostrophe(c);
  }
}

void PrepareNumbersAndUnits(SycProcess* process, F2sContext* context) {
  Cursor c{process, context, context->sentence, context->sentenceText};
  c.setN = f2s_full_typography(process) == 0;
  bool inNumber = false;
  // The last position is not visited, so a dot closing the sentence stays. The length is read
  // again at each turn because edits change it.
  for (; c.i < c.s[0]; ++c.i, ++c.k) {
    if (const int n = helper_mark_at(c.s, c.i)) {
      c.i += n - 1;
      --c.k;
      continue;
    }
    const int i = c.i;
    const uint8_t ch = c.s[i];
    if (ch == '/') {
      if (c.letter(i - 1) && c.letter(i + 1) && !c.in(i - 1, kSetCapitals) && !c.in(i + 1, kSetCapitals)) {
        // Two letters are needed on both sides, so "km/h" keeps its slash while two longer
        // lower-case words are parted by a blank.
        if (c.letter(i - 2) && c.letter(i + 2)) {
          c.s[i] = ' ';
          c.set_t(' ');
        }
      } else if (digit(c.at(i - 1)) && c.letter(i + 1)) {
        c.s[i] = ' ';
        c.set_t(' ');
      }
    } else if (ch == 'M' && after_blank_or_start(c.s, i) && i < c.s[0] &&
               ((c.at(i + 1) == '.' && c.at(i + 2) == ' ') ||
                (c.at(i + 1) == 'M' && c.at(i + 2) == '.' && c.at(i + 3) == ' '))) {
      const int dotAt = c.at(i + 1) == '.' ? i + 1 : i + 2;
      c.replace_s(dotAt, 1, "hha");
      // T keeps its dot against the three letters "hha" in S, so k stops on the dot and i on the
      // final a. dot() does not see this dot again.
      c.k += dotAt - i;
      c.i = dotAt + 2;
    } else if ((ch == '-' || ch == '_') && (digit(c.at(i + 1)) || (c.at(i + 1) == ' ' && digit(c.at(i + 2))))) {
      c.replace_s(i, 1, " tr\x8A" "dunion ");
      PStrDelete(c.t, c.k, 1);
      c.insert_t(c.k, " - ");
      // The inserted word has 11 characters with its blanks and T's " - " has 3, so the indexes
      // move by 10 and 2 to the last blank of each.
      c.i += 10;
      c.k += 2;
      inNumber = false;
    } else if (ch == ' ') {
      blank_at(c);
    } else if (ch == '.') {
      dot(c, &inNumber);
    } else if (digit(ch)) {
      digit_at(c);
    } else {
      inNumber = false;
    }
  }
}
