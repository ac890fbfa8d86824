// The sentence's phonetic string and the rules that settle its optional
// schwas (f2s_schwa.h).
#include "seilune/file2sp/f2s_schwa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "seilune/file2sp/f2s_phonetic.h"

namespace {

// The kSet values are set numbers handed to InSet. kSetQuestionA and kSetQuestionN are tested
// against word categories, the others against characters of the phonetic string.
constexpr int kSetVowels = 0;
constexpr int kSetConsonants = 1;
constexpr int kSetPlosives = 4;
constexpr int kSetSchwaConsonants = 21;
constexpr int kSetLiquids = 22;
constexpr int kSetGlue = 23;
constexpr int kSetQuestionA = 41;
constexpr int kSetQuestionN = 32;
constexpr uint8_t kQuestionWord = 0xA8;
constexpr uint8_t kClosedEu = 0xAA;
constexpr uint8_t kHuitGlide = 0xBA;
constexpr int kProperNoun = 109;
constexpr int kFirstNumeral = 86;
constexpr int kLastNumeral = 90;
constexpr int kRuleBeforeApostrophe = 23;

enum class Result { kPronounce, kDelete };

// One context rule. The left pattern must match the characters just before the schwa and the right
// pattern those just after it, and an empty pattern holds anywhere. A blank in a pattern matches
// only a blank and "#" only a group mark; "\x01" takes either.
struct SchwaRule {
  const char* left;
  const char* right;
  Result result;
  // Kinds 3, 4 and 5 make the rule depend on a flag of the current word (kind_holds). Kinds 0 and
  // 1 also settle the next schwa in the text: 0 keeps it, 1 drops it. Kind 2 adds nothing.
  int kind;
};

// The rules in the order they are tried; "\x01" is a blank or "#".
constexpr SchwaRule kRules[] = {
    {" l", " ", Result::kPronounce, 4},                    // 1
    {" \xB7", "\x01", Result::kDelete, 4},                 // 2
    {" s", "\x01", Result::kDelete, 4},                    // 3
    {"\x01\xB7", " n\xB0 lj", Result::kPronounce, 0},      // 4
    {"\x01s", " n\xB0 lj", Result::kPronounce, 0},         // 5
    {"\x01" "d", " n\xB0 lj", Result::kPronounce, 0},      // 6
    {"\x01\xB7", " n\xB0 rj", Result::kPronounce, 0},      // 7
    {"\x01s", " n\xB0 rj", Result::kPronounce, 0},         // 8
    {"\x01" "d", " n\xB0 rj", Result::kPronounce, 0},      // 9
    {"\x01\xB7", " n\xB0 nj", Result::kPronounce, 0},      // 10
    {"\x01s", " n\xB0 nj", Result::kPronounce, 0},         // 11
    {"\x01" "d", " n\xB0 nj", Result::kPronounce, 0},      // 12
    {"\x01" "d", " n\xB0\x01", Result::kPronounce, 1},     // 13
    {"\x01s", " n\xB0\x01", Result::kPronounce, 1},        // 14
    {"\x01\xB7", " n\xB0\x01", Result::kPronounce, 1},     // 15
    {"\x01\xB7", " t\xB0\x01", Result::kDelete, 0},        // 16
    {"#C", " ", Result::kPronounce, 2},                    // 17
    {"#C", "C", Result::kPronounce, 2},                    // 18
    {"CC", "C", Result::kPronounce, 2},                    // 19
    {"lC", " C", Result::kPronounce, 2},                   // 20
    {"CC", " C", Result::kPronounce, 2},                   // 21
    {" k", " ", Result::kPronounce, 2},                    // 22
    {"", " '", Result::kPronounce, 2},                     // 23 (deleted in "europe")
    {" C", " V", Result::kPronounce, 2},                   // 24
    {" C", "", Result::kPronounce, 5},                     // 25
    {"\x01" "CC", "#", Result::kPronounce, 2},             // 26
    {"\x01" "C", "#", Result::kPronounce, 2},              // 27
    {"C", "#", Result::kDelete, 2},                        // 28
    {"\x01" "CC", " }", Result::kPronounce, 2},            // 29
    {"\x01" "C", " }", Result::kPronounce, 2},             // 30
    {"C", " }", Result::kDelete, 2},                       // 31
    {" C", "", Result::kPronounce, 2},                     // 32
    {"", " lj", Result::kPronounce, 2},                    // 33
    {"", " rj", Result::kPronounce, 2},                    // 34
    {"", " nj", Result::kPronounce, 2},                    // 35
    {"", "Cj", Result::kPronounce, 2},                     // 36
    {" C", " rwV", Result::kPronounce, 2},                 // 37
    {" C", " l\xB5V", Result::kPronounce, 2},              // 38
    {" C", " r\xB5V", Result::kPronounce, 2},              // 39
    {"CC", " Cw", Result::kPronounce, 3},                  // 40
    {"CC", " CV\x01", Result::kPronounce, 3},              // 41
    {"CC", " CVC\x01", Result::kPronounce, 3},             // 42
    {"CC", " CVC\xB0\x01", Result::kPronounce, 3},         // 43
    {"CC", " CVCC\x01", Result::kPronounce, 3},            // 44
    {"CC", " CVCC\xB0\x01", Result::kPronounce, 3},        // 45
    {"CC", " CCV\x01", Result::kPronounce, 3},             // 46
    {"CC", " CCVC\x01", Result::kPronounce, 3},            // 47
    {"CC", " CCVC\xB0\x01", Result::kPronounce, 3},        // 48
    {"CC", " CCVCC\x01", Result::kPronounce, 3},           // 49
    {"CC", " CCVCC\xB0\x01", Result::kPronounce, 3},       // 50
    {"CC", " CCC", Result::kPronounce, 3},                 // 51
    {"VC", " ", Result::kDelete, 2},                       // 52
    {"CC", " ", Result::kDelete, 2},                       // 53
    {"WW", "", Result::kPronounce, 2},                     // 54
    {"W W", "", Result::kPronounce, 2},                    // 55
};
// Some literals in the table are split, as in "\x01" "d", because a hexadecimal escape swallows
// every hex digit after it: "\x01d" would be the single character 0x1D.
constexpr int kRuleCount = static_cast<int>(sizeof kRules / sizeof kRules[0]);
// Rules are known by their place in the table: the trace prints index + 1, kRuleBeforeApostrophe
// points at rule 23, and 56 stands for no match. Inserting or removing a rule means renumbering
// these too.
static_assert(kRuleCount == 55);

bool separator(uint8_t c) { return c == ' ' || c == '#'; }

// One symbol against the character at p (the glued-i symbol is matched by
// the callers).
bool symbol_matches(uint8_t symbol, const PStr* text, int p, const F2sContext* context) {
  const uint8_t c = PChar(text, p);
  // An outside position matches no symbol, not even the boundary, so a pattern that runs past
  // either end of the text fails.
  if (c == F2S_OUTSIDE) return false;
  switch (symbol) {
    case F2S_SCHWA_BOUNDARY: return separator(c);
    case F2S_SCHWA_CONSONANT: return InSet(context, c, kSetSchwaConsonants);
    case F2S_SCHWA_PLOSIVE: return InSet(context, c, kSetPlosives);
    case F2S_SCHWA_LIQUID: return InSet(context, c, kSetLiquids);
    case F2S_SCHWA_VOWEL:
      // An "i" followed by a glue character does not count as a vowel here; the glued-i symbol
      // covers that case when a "#" comes next.
      return InSet(context, c, kSetVowels) && !(c == 'i' && InSet(context, PChar(text, p + 1), kSetGlue));
    default: return c == symbol;
  }
}

// The glued-i symbol over the three characters from p.
bool glued_i_at(const PStr* text, int p, const F2sContext* context) {
  return PChar(text, p) == 'i' && InSet(context, PChar(text, p + 1), kSetGlue) && PChar(text, p + 2) == '#';
}

const F2sWord* word_at(const F2sContext* context, int w) {
  // Gives null outside the sentence; the helpers below take null as a word without flags, text or
  // category.
  return w >= 0 && w < context->wordCount ? &context->words[w] : nullptr;
}

bool kind_holds(int kind, const F2sWord* word) {
  const unsigned flags = word != nullptr ? word->flags : 0u;
  switch (kind) {
    // With no word the flags are 0, so rules of kinds 3 to 5 cannot apply, while the other kinds
    // still can.
    case 3: return (flags & 8u) != 0;
    case 4: return (flags & 16u) != 0;
    case 5: return (flags & 64u) != 0;
    default: return true;
  }
}

bool text_is(const F2sWord* word, const char* text) {
  return word != nullptr && PStrEqualsC(word->text, 1, word->text[0], text);
}

// A numeral read in words (onze, huit, un ...) refuses elision and liaison
// as an h aspiré does, but the mute e before it stays mute ("il pèse
// huit kilos"): the rule of the apostrophe mark is not for it.
bool numeral_follows(const F2sContext* context) {
  const F2sWord* next = word_at(context, context->currentWord + 1);
  return next != nullptr && next->category >= kFirstNumeral && next->category <= kLastNumeral;
}

// The breath groups' words, group by group, into phoneText.
void build_phone_text(SycProcess* process, F2sContext* context) {
  PStr* out = context->phoneText;
  PStrFromC(out, F2S_PSTR_SIZE, "#");
  // Room is held back because FinishPhoneText later replaces a "#" between groups by a number
  // between blanks: one character becomes three for a one-digit value.
  const int limit = F2S_SENTENCE_MAX - 3 * context->groupLast;
  for (int g = 0; g <= context->groupLast; ++g) {
    const BreathGroup& group = context->breathGroups[g];
    for (int w = group.first; w <= group.last && w < context->wordCount; ++w) {
      const PStr* lex = context->words[w].lex.get();
      const int length = lex != nullptr ? lex[0] : 0;
      // The blank after the word is not in the sum, hence ">=": the longest word let through ends
      // at limit - 1, and its blank lands on limit.
      if (out[0] + length >= limit) {
        // Too long: the sentence ends at the word before, with a boundary
        // mark 90 after it (after the one before when it is an empty word).
        const int before = w - 1;
        const PStr* previous = before >= 0 ? context->words[before].lex.get() : nullptr;
        const bool empty = previous != nullptr && previous[0] == 1 && previous[1] == '|';
        // A word whose mark is 0 is passed over as well. If word 5 does not fit, the mark goes on
        // word 4, or on word 3 when word 4 is just "|" or has mark 0; it never goes below word 0.
        int marked = before >= 0 && (empty || context->wordMarks[before].mark == 0) ? before - 1 : before;
        marked = std::max(marked, 0);
        context->wordMarks[marked].mark = 90;
        PStrDelete(out, out[0], 1);
        PStrAppendC(process, out, F2S_SENTENCE_MAX, "#");
        SycMsg(process, SYC_LVL_ATTENTION, "ApplySchwaRules(): overflow detected (nothing done anymore)\n");
        char text[F2S_PSTR_SIZE];
        PStrToC(out, text, sizeof text);
        SycMsg(process, SYC_LVL_ATTENTION, "outstr(%d)=\"%s\"\n", out[0], text);
        return;
      }
      if (length == 0) continue;
      PStrAppend(process, out, F2S_SENTENCE_MAX, lex);
      PStrAppendC(process, out, F2S_SENTENCE_MAX, " ");
    }
    // The blank after the group's last word gives way to "#", so that this boundary counts as one
    // separator when ApplySchwaRules advances currentWord.
    if (PStrLast(out) == ' ') PStrDelete(out, out[0], 1);
    PStrAppendC(process, out, F2S_SENTENCE_MAX, "#");
  }
}

// The first optional schwa from p: its position (0 when none) and the
// separators passed on the way.
int next_schwa(const PStr* text, int p, int* passed) {
  *passed = 0;
  for (int q = p; q <= text[0]; ++q) {
    if (text[q] == F2S_PH_MUTE) return q;
    if (separator(text[q])) ++*passed;
  }
  return 0;
}

// Settles the optional schwa at p; the position where the scan goes on.
int settle(SycProcess* process, F2sContext* context, int p) {
  PStr* text = context->phoneText;
  const F2sWord* word = word_at(context, context->currentWord);
  // Inside a proper noun the schwa takes the closed sound without consulting the rules. One at the
  // end of the word, with a separator after it, still goes through them.
  if (word != nullptr && word->category == kProperNoun && !separator(PChar(text, p + 1))) {
    text[p] = kClosedEu;
    return p + 1;
  }
  // The position is printed less one because the text opens with "#": a schwa at 3 is the second
  // character of the sentence.
  if (context->traceL) TracePrintf(process, context, "   e instable \x85 %de position... ", p - 1);
  // The first rule whose two patterns, kind and numeral condition all hold decides, so a specific
  // rule has to stand before a more general one.
  for (int r = 0; r < kRuleCount; ++r) {
    const SchwaRule& rule = kRules[r];
    if (!MatchSchwaContext(rule.left, p, 0, context) || !MatchSchwaContext(rule.right, p, 1, context) ||
        !kind_holds(rule.kind, word) || (r + 1 == kRuleBeforeApostrophe && numeral_follows(context))) {
      continue;
    }
    if (context->traceL) TracePrintf(process, context, "r\x8Agle %d\n", r + 1);
    const bool drop = rule.result == Result::kDelete || (r + 1 == kRuleBeforeApostrophe && text_is(word, "europe"));
    int resume = p + 1;
    if (drop) {
      PStrDelete(text, p, 1);
      // After a deletion the next character has moved into p, so the scan must look at p again; a
      // schwa that is kept is stepped over.
      resume = p;
    } else {
      text[p] = F2S_PH_SCHWA;
    }
    if (rule.kind == 0 || rule.kind == 1) {
      int passed = 0;
      const int q = next_schwa(text, resume, &passed);
      if (q != 0) {
        // The jump to q skips separators that the main loop would have counted, so they are added
        // here. For example, with schwas at 3 and 6 and one blank between them, a kind 1 rule that
        // keeps the first raises currentWord by 1, deletes the second and resumes at 6, on the
        // character that followed it.
        context->currentWord += passed;
        if (rule.kind == 0) {
          text[q] = F2S_PH_SCHWA;
        } else {
          PStrDelete(text, q, 1);
        }
        return q;
      }
    }
    return resume;
  }
  // When no rule matches, the schwa is dropped.
  PStrDelete(text, p, 1);
  if (context->traceL) TracePrintf(process, context, "r\x8Agle 56 \n");
  return p;
}

}  // namespace

// Matches a pattern against phoneText on the left (side 0) or the right of position. The character
// at position itself is not tested.
bool MatchSchwaContext(const char* pattern, int position, int side, const F2sContext* context) {
  const PStr* text = context->phoneText;
  const int n = static_cast<int>(std::strlen(pattern));
  if (side == 0) {
    int at = position - 1;
    // The left pattern is read from its last symbol, the one nearest the schwa: for " s" with the
    // schwa at 8, "s" is tested at 7 and then the blank at 6.
    for (int k = n - 1; k >= 0; --k) {
      const uint8_t symbol = static_cast<uint8_t>(pattern[k]);
      if (symbol == F2S_SCHWA_GLUED_I) {
        // The glued i takes three characters, and at is the last of them: from 9 it tests 7 to 9
        // and goes on at 6.
        if (!glued_i_at(text, at - 2, context)) return false;
        at -= 3;
      } else {
        if (!symbol_matches(symbol, text, at, context)) return false;
        --at;
      }
    }
    return true;
  }
  int at = position + 1;
  for (int k = 0; k < n; ++k) {
    const uint8_t symbol = static_cast<uint8_t>(pattern[k]);
    if (symbol == F2S_SCHWA_GLUED_I) {
      if (!glued_i_at(text, at, context)) return false;
      at += 3;
    } else {
      if (!symbol_matches(symbol, text, at, context)) return false;
      ++at;
    }
  }
  return true;
}

// Rebuilds phoneText and settles its schwas in one pass from left to right. Left patterns
// therefore see earlier decisions: when the schwa between two consonants has been dropped, they
// stand side by side and can satisfy a "CC" for the next schwa.
void ApplySchwaRules(SycProcess* process, F2sContext* context) {
  if (context->traceL) TracePrintf(process, context, "R\x8Agles pour e instable... \n");
  build_phone_text(process, context);
  const PStr* text = context->phoneText;
  context->currentWord = 0;
  // Position 1 is the opening "#", so word 0 starts at 2. The length text[0] is read afresh on
  // each turn because settle shortens the text.
  for (int p = 2; p <= text[0];) {
    if (separator(text[p])) {
      ++context->currentWord;
      ++p;
    } else if (text[p] != F2S_PH_MUTE) {
      ++p;
    } else {
      p = settle(process, context, p);
    }
  }
  if (context->traceL) TracePrintf(process, context, "\n");
}

// Turns the settled text into its final form. It expects the "#" that build_phone_text puts at
// both ends, since it removes the first and last characters unseen.
void FinishPhoneText(SycProcess* process, F2sContext* context) {
  PStr* text = context->phoneText;
  static constexpr char kVoiced[] = "bdgvz\xB7";
  static constexpr char kVoiceless[] = "ptkfs\xB6";
  // A voiced consonant directly before a voiceless one takes the voiceless character at the same
  // index, so "ds" becomes "ts". A blank or "#" between them prevents it.
  for (int i = 1; i < text[0]; ++i) {
    const char* voiced = std::strchr(kVoiced, text[i]);
    // The tests against 0 are needed because strchr also finds the terminating null of the list.
    if (voiced != nullptr && text[i] != 0 && std::strchr(kVoiceless, text[i + 1]) != nullptr && text[i + 1] != 0) {
      text[i] = static_cast<uint8_t>(kVoiceless[voiced - kVoiced]);
    }
  }
  // Drops the character before a glue character that ends a group. Starting at 3 keeps j - 2 on a
  // real character, and --j makes up for the shift so that the character after "#" is looked at
  // next.
  for (int j = 3; j <= text[0]; ++j) {
    if (text[j] == '#' && InSet(context, text[j - 1], kSetGlue)) {
      PStrDelete(text, j - 2, 1);
      --j;
    }
  }
  // A final "?" stands just before the closing "#", so this must come before the outer marks are
  // removed. Only the categories of the first two words are looked at.
  if (text[0] >= 2 && text[text[0] - 1] == '?') {
    const int set = f2s_full_typography(process) ? kSetQuestionA : kSetQuestionN;
    for (int w = 0; w < 2 && w < context->wordCount; ++w) {
      if (InSet(context, context->words[w].category, set)) {
        text[text[0] - 1] = kQuestionWord;
        break;
      }
    }
  }
  PStrDelete(text, text[0], 1);
  PStrDelete(text, 1, 1);
  // With the outer marks gone, each "#" left stands between two groups and is replaced by the
  // value of the group it closes. With values 3 and 7, "a#b#c" becomes "a 3 b 7 c"; the last group
  // has no mark left, so its value is not written.
  int group = 0;
  for (int j = 1; j <= text[0]; ++j) {
    if (text[j] != '#') continue;
    if (j > 1 && InSet(context, text[j - 1], kSetGlue)) {
      // After a glue character the mark disappears without a number, but the group is still
      // counted, so later values stay with their own groups.
      PStrDelete(text, j, 1);
      --j;
    } else {
      const int value = group <= context->groupLast ? context->breathGroups[group].value : 0;
      char number[24];
      std::snprintf(number, sizeof number, " %d ", value);
      PStr insert[24];
      PStrFromC(insert, sizeof insert, number);
      PStrDelete(text, j, 1);
      // Moves j to the last inserted character: for " 3 " put in at 2, j becomes 4, and the loop
      // goes on at 5.
      if (PStrInsert(process, insert, text, j, F2S_SENTENCE_MAX)) j += insert[0] - 1;
    }
    ++group;
  }
}

void AdjustSchwaQuality(PStr* text, const F2sContext* context) {
  for (int i = 1; i <= text[0]; ++i) {
    const uint8_t before = PChar(text, i - 1);
    // True when the character before i is the first of the text or follows a blank. A "#" does not
    // count as a start here, so the text should already have lost its opening mark.
    const bool starts = i - 1 == 1 || PChar(text, i - 2) == ' ';
    if (text[i] == F2S_PH_SCHWA) {
      // A kept schwa becomes closed after a consonant or apostrophe that begins the word, or
      // directly between two consonants; otherwise it stays as it is.
      const bool consonant = InSet(context, before, kSetConsonants);
      if ((consonant && starts) || (before == '\'' && starts) ||
          (consonant && InSet(context, PChar(text, i + 1), kSetConsonants))) {
        text[i] = kClosedEu;
      }
    } else if (text[i] == F2S_PH_LUNE_U && PChar(text, i + 1) == 'i') {
      // The pair becomes a single glide character, so the "i" is removed and the loop continues
      // with whatever followed it.
      text[i] = kHuitGlide;
      PStrDelete(text, i + 1, 1);
    }
  }
}
