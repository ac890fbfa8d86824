// Liaison and numeral endings between the words of a breath group
// (f2s_liaison.h).
#include "seilune/file2sp/f2s_liaison.h"

#include <cstring>

#include "seilune/file2sp/f2s_phonetic.h"

namespace {

// Set numbers for InSet. Where a name exists with both A and N, f2s_full_typography picks the A
// number when it is nonzero and the N number otherwise; the vowel and consonant sets keep one
// number for both.
constexpr int kSetVowels = 0;
constexpr int kSetConsonants = 1;
constexpr int kSetOnsetA = 40;
constexpr int kSetOnsetN = 31;
constexpr int kSetBlockingA = 56;
constexpr int kSetBlockingN = 47;
// Types 16 to 67 stand for rows 0 to 51 of the tables' second array, each row 16 bytes long with
// one bit per category from 0 to 127.
constexpr int kFirstRowType = 16;
constexpr int kLastType = 67;
constexpr int kRowBytes = 16;
constexpr int kNumeral = 88;
constexpr int kPreposition = 57;
constexpr int kRienFollower = 7;

// The left type is tested on word w and the right type on word w + 1.
struct LiaisonRule {
  int left, right;
  char consonant;  // ' ': the rule fires without a consonant
};

// Order matters, because the first rule that holds ends the scan. Rules 4, 5 and 6 share the types
// 16 and 39: rule 4 needs three words of left context, rule 5 two of them, and rule 6 none, so
// rule 5 silences the liaison unless rule 4 has already matched. Rules are numbered from 1, and
// context_holds, rewrite_of and ApplyLiaisonRules refer to those numbers, so inserting or moving a
// row means renumbering there too.
constexpr LiaisonRule kRules[62] = {
    {22, 45, 'Z'}, {59, 45, 'T'}, {60, 45, 'N'}, {16, 39, 'Z'}, {16, 39, ' '}, {16, 39, 'Z'}, {17, 39, 'N'},
    {17, 39, ' '}, {17, 39, 'N'}, {18, 55, ' '}, {19, 55, ' '}, {20, 55, ' '}, {61, 41, 'Z'}, {62, 41, 'N'},
    {63, 42, 'P'}, {34, 42, 'T'}, {33, 41, 'N'}, {56, 42, 'Z'}, {57, 43, 'T'}, {30, 44, 'Z'}, {31, 50, ' '},
    {46, 43, 'T'}, {47, 43, 'Z'}, {52, 51, 'Z'}, {54, 58, 'Z'}, {49, 52, 'Z'}, {57, 36, 'T'}, {1, 51, 'N'},
    {2, 51, 'N'},  {3, 51, 'N'},  {4, 51, 'N'},  {5, 51, 'N'},  {6, 51, 'N'},  {7, 51, 'N'},  {8, 51, 'N'},
    {9, 51, 'N'},  {21, 38, 'Z'}, {23, 38, 'T'}, {24, 38, 'N'}, {25, 38, 'R'}, {26, 38, 'G'}, {21, 50, 'Z'},
    {21, 50, 'Z'}, {23, 50, 'T'}, {24, 50, 'N'}, {25, 50, 'R'}, {26, 50, 'G'}, {27, 55, 'T'}, {28, 65, 'Z'},
    {28, 65, 'Z'}, {29, 37, 'Z'}, {29, 37, 'Z'}, {10, 55, 'N'}, {11, 55, 'N'}, {12, 55, 'N'}, {13, 55, 'N'},
    {14, 55, 'N'}, {15, 55, 'N'}, {66, 67, 'Z'}, {22, 32, 'Z'}, {59, 32, 'T'}, {60, 32, 'N'},
};

// The word of each of the types 1 to 15.
constexpr const char* kTypeWords[16] = {nullptr,  "ancien", "bon", "certain", "divin", "moyen", "plein", "prochain",
                                        "vain",   "vilain", "en",  "bien",    "bon",   "non",   "plein", "moyen"};

bool text_is(const F2sWord& word, const char* text) { return PStrEqualsC(word.text, 1, word.text[0], text); }

bool text_ends(const F2sWord& word, const char* tail) {
  const int n = static_cast<int>(std::strlen(tail));
  return word.text[0] >= n && PStrEqualsC(word.text, word.text[0] - n + 1, word.text[0], tail);
}

const PStr* lex_of(const F2sWord& word) {
  static const PStr kEmpty[1] = {0};
  return word.lex ? word.lex.get() : kEmpty;
}

// Type 18 with category 88 reads row 2, byte 32 + 11 = 43, bit 0. A category outside 0 to 127,
// such as an ambiguity class left at 209, belongs to no row.
bool in_row(const F2sContext* context, int type, int category) {
  const F2sTables& t = context->tables;
  const int row = type - kFirstRowType;
  if (category < 0 || category >= 8 * kRowBytes || row >= t.secondCount || t.second == nullptr) return false;
  return (t.second[kRowBytes * row + category / 8] >> (category % 8)) & 1;
}

// Types 1 to 15 match by exact spelling, types 16 to 67 by category. "bon", "plein" and "moyen"
// each appear under two types, which differ in the flags they require.
bool word_or_class(int type, const F2sWord& word, const F2sContext* context) {
  if (type >= 1 && type <= 15) return text_is(word, kTypeWords[type]);
  if (type >= kFirstRowType && type <= kLastType) return in_row(context, type, word.category);
  return false;
}

bool full_typography(const F2sContext* context) { return f2s_full_typography(context->task->engine) != 0; }

// Adds the conditions on spelling or phonemes that a few types need beyond their word or category;
// the other types pass.
bool form(int type, int w, const F2sWord& word, const F2sContext* context) {
  const PStr* lex = lex_of(word);
  switch (type) {
    case 18: return !text_is(word, "court");
    case 19: return !text_is(word, "lourd");
    case 20: return !text_is(word, "fort");
    case 23: return lex[0] > 0 && PStrLast(lex) == 't';
    case 25: return lex[0] > 0 && PStrLast(lex) == 'r';
    case 29: return lex[0] > 0 && InSet(context, PStrLast(lex), kSetVowels) && PStrLast(lex) != F2S_PH_MUTE;
    case 40: return lex[0] > 0 && (InSet(context, lex[1], kSetConsonants) || lex[1] == '\'');
    // Looks one word further right: a following word with flag 0x10 refuses the type, while the
    // last word of the sentence passes.
    case 46: {
      if (text_ends(word, "d") || text_ends(word, "ean")) return false;
      return w + 1 >= context->wordCount || (context->words[w + 1].flags & 0x10) == 0;
    }
    // LiaisonPass has already checked the next word against this same set, but NumeralEndingPass
    // has not and relies on the test here.
    case 51: {
      const int set = full_typography(context) ? kSetOnsetA : kSetOnsetN;
      return lex[0] > 0 && InSet(context, lex[1], set) && lex[1] != 'w';
    }
    default: return true;
  }
}

// The low three bits hold the liaison code and 0x08 is a separate flag. The value 12 is 8 + 4, so
// it satisfies types 10 to 15 and also the types that ask for code 4, but not types 18 to 20,
// which want 0x08 clear.
bool flags_hold(int type, unsigned f) {
  const unsigned code = f & 7u;
  if (type >= 10 && type <= 15) return (f & 15u) == 12;
  switch (type) {
    case 16: case 17: return (f & 0x10) == 0;
    case 18: case 19: case 20: return (f & 0x08) == 0;
    case 21: case 22: case 30: case 47: case 49: case 52: return code == 1 || code == 2;
    case 23: case 34: case 46: return code == 3;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 24: case 33: return code == 4;
    case 25: return code == 5;
    case 26: return code == 6;
    case 27: return (f & 15u) == 11;
    case 28: case 29: return (f & 15u) == 9 || (f & 15u) == 10;
    case 32: return (f & 0x08) != 0;
    default: return true;
  }
}

// Whether the rule's neighbours (before w, or two after it) are there.
bool context_holds(int rule, int w, const F2sContext* context) {
  // The stricter test belongs to the earlier rule of each pair. With w = 2, the look at w - 3
  // falls before the sentence and fails, so rule 4 cannot hold but rule 5 still can.
  if (rule == 4 || rule == 7) {
    return LiaisonTest(53, w - 1, context) && LiaisonTest(35, w - 2, context) && LiaisonTest(64, w - 3, context);
  }
  if (rule == 5 || rule == 8) return LiaisonTest(53, w - 1, context) && LiaisonTest(35, w - 2, context);
  if (rule >= 42 && rule <= 47) return LiaisonTest(48, w + 2, context);
  return true;
}

// The denasalised form of word w that a rule writes, as phoneme bytes.
const char* rewrite_of(int rule) {
  // Cases follow the row numbers of kRules: 29 and 55 are the two rows whose left word is "bon". A
  // null result leaves the word's phonemes as they are.
  switch (rule) {
    case 29: case 55: return "b\xAD";
    case 30: return "s\xABrt\xAB";
    case 31: return "divi";
    case 32: case 58: return "mwaj\xAB";
    case 33: case 57: return "pl\xAB";
    case 34: return "pr\xAD\xB6\xAB";
    case 35: return "v\xAB";
    case 36: return "vil\xAB";
    case 56: return "n\xAD";
    default: return nullptr;
  }
}

void set_lex(F2sWord& word, const char* phonemes) {
  PStr text[F2S_PSTR_SIZE];
  PStrFromC(text, sizeof text, phonemes);
  if (word.lex) {
    PStrCopy(word.lex.get(), text);
  } else {
    word.lex = f2s_lex_new(text);
  }
}

// The last three phonemes of a phonetic string (the whole when shorter).
bool ends_with(const PStr* lex, const char* tail) {
  // A string of five phonemes is compared from the third on. A tail shorter than three can
  // therefore match only a string that equals it entirely.
  const int n = static_cast<int>(std::strlen(tail));
  const int from = lex[0] > 3 ? lex[0] - 2 : 1;
  const int length = lex[0] - from + 1;
  return length == n && std::memcmp(lex + from, tail, static_cast<size_t>(n)) == 0;
}

bool lex_is(const F2sWord& word, const char* phonemes) {
  const PStr* lex = lex_of(word);
  return PStrEqualsC(lex, 1, lex[0], phonemes);
}

// Calls visit(w) for every word of a breath group but its last.
template <typename Visit>
void each_pair(const F2sContext* context, Visit visit) {
  // Both groupLast and group.last are inclusive. Stopping before the last word keeps w and w + 1
  // in one breath group, so nothing links across a boundary, and the visitor may read w + 1
  // unchecked.
  for (int g = 0; g <= context->groupLast && g < F2S_WORDS; ++g) {
    const BreathGroup& group = context->breathGroups[g];
    for (int w = group.first; w < group.last && w + 1 < context->wordCount; ++w) visit(w);
  }
}

}  // namespace

// A position outside the sentence fails, which lets the rules look at w - 3 or w + 2 without
// bounds checks.
bool LiaisonTest(int type, int w, const F2sContext* context) {
  if (w < 0 || w >= context->wordCount) return false;
  const F2sWord& word = context->words[w];
  return word_or_class(type, word, context) && form(type, w, word, context) && flags_hold(type, word.flags);
}

void ApplyLiaisonRules(SycProcess* process, int w, F2sContext* context) {
  for (int k = 1; k <= 62; ++k) {
    const LiaisonRule& rule = kRules[k - 1];
    if (!LiaisonTest(rule.left, w, context) || !LiaisonTest(rule.right, w + 1, context)) continue;
    if (!context_holds(k, w, context)) continue;
    if (context->traceL) TracePrintf(process, context, "[R\x8Agle %d]", k);
    F2sWord& next = context->words[w + 1];
    // The consonant goes in front of the next word's phonemes, not at the end of this one. A rule
    // with ' ' inserts nothing but still stops the scan.
    if (rule.consonant != ' ' && next.lex) {
      const PStr consonant[2] = {1, static_cast<PStr>(rule.consonant)};
      PStrInsert(process, consonant, next.lex.get(), 1, F2S_SENTENCE_MAX);
    }
    if (const char* rewrite = rewrite_of(k)) set_lex(context->words[w], rewrite);
    // Rule 28 (ancien): the nasal vowel that ends the word loses its
    // nasality before the liaison n (ancien ami).
    PStr* own = context->words[w].lex.get();
    if (k == 28 && own != nullptr && own[0] > 0) own[own[0]] = 0xAB;
    return;
  }
}

// Runs after NumeralEndingPass, which judges the next word by its first phoneme and would
// otherwise meet a consonant inserted here.
void LiaisonPass(SycProcess* process, F2sContext* context) {
  if (context->traceL) TracePrintf(process, context, "R\x8Agles pour liaisons... ");
  const int blocking = f2s_full_typography(process) ? kSetBlockingA : kSetBlockingN;
  const int onset = f2s_full_typography(process) ? kSetOnsetA : kSetOnsetN;
  each_pair(context, [&](int w) {
    const F2sWord& word = context->words[w];
    const PStr* lex = lex_of(word);
    const PStr* next = lex_of(context->words[w + 1]);
    const uint8_t c = PChar(lex, lex[0]);
    const uint8_t c2 = PChar(lex, lex[0] - 1);
    const unsigned f = word.flags;
    // Flag 0x08 exempts a word from blocking. Otherwise a word of a blocking category gets no
    // liaison when it ends in a consonant, or in a consonant followed by the mute phoneme.
    const bool blocked = (f & 0x08) == 0 && InSet(context, word.category, blocking);
    if (blocked && InSet(context, c, kSetConsonants)) return;
    if (blocked && InSet(context, c2, kSetConsonants) && c == F2S_PH_MUTE) return;
    // Code 0 means no liaison, even for types whose own flag test would pass.
    if ((f & 7u) == 0 || c == '\'' || next[0] == 0 || !InSet(context, next[1], onset)) return;
    if (context->traceL) {
      char a[F2S_PSTR_SIZE], b[F2S_PSTR_SIZE];
      PStrToC(lex, a, sizeof a);
      PStrToC(next, b, sizeof b);
      TracePrintf(process, context, "\n   %s - %s ", a, b);
    }
    ApplyLiaisonRules(process, w, context);
  });
  if (context->traceL) TracePrintf(process, context, "\n");
}

void NumeralEndingPass(SycProcess* process, F2sContext* context) {
  if (context->traceL) TracePrintf(process, context, "\nR\x8Agles pour 5,6,8,10...\n");
  each_pair(context, [&](int w) {
    F2sWord& word = context->words[w];
    F2sWord& next = context->words[w + 1];
    if (!word.lex || word.lex[0] == 0) return;
    PStr* lex = word.lex.get();
    // Before a consonant, "sis" becomes "si"; before an onset accepted by type 51 it becomes
    // "siz". The "\xB5it" ending loses its t in the first case and stays whole in the second.
    if (word.category == kNumeral && !lex_is(next, "pw\xB2")) {
      const bool six_or_ten = ends_with(lex, "sis") || ends_with(lex, "dis");
      if (LiaisonTest(40, w + 1, context) && (six_or_ten || ends_with(lex, "\xB5it"))) {
        PStrDelete(lex, lex[0], 1);
      } else if (LiaisonTest(51, w + 1, context) && six_or_ten) {
        lex[lex[0]] = 'z';
      }
    }
    // This applies whatever the word's category. The literal is split because f is a hexadecimal
    // digit and would otherwise be absorbed into the \xAC escape.
    if (lex[0] > 0 && ends_with(lex, "n\xAC" "f") && (lex_is(next, "\xACr\xB0") || text_is(next, "an"))) {
      lex[lex[0]] = 'v';
    }
    // The word at w + 2 needs its own bounds check, since the pair guarantees only w + 1; it may
    // lie in the next breath group.
    if (lex_is(word, "rj\xB2") && next.category == kPreposition && w + 2 < context->wordCount &&
        (context->words[w + 2].category == kRienFollower || lex_is(context->words[w + 2], "rj\xB2"))) {
      PStrAppendC(process, lex, F2S_SENTENCE_MAX, "n");
    }
  });
  if (context->traceL) TracePrintf(process, context, "\n");
}
