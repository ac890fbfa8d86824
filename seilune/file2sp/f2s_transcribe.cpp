// Word transcription of the French analysis (see f2s_transcribe.h).
#include "seilune/file2sp/f2s_transcribe.h"

#include <cstring>
#include <iterator>
#include <string>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_numbers.h"
#include "seilune/file2sp/f2s_phonetic.h"

namespace {

// Turns one word of the sentence into phonemes in context->workText. F2sTranscribeWord sends
// digits, Roman numerals and hour signs to their own readings, then tries the proper names and
// lexicon_loop, which strips prefixes, roots and endings between lookups; what no lexicon knows
// goes through letter_path. The steps edit word->text and append to workText, and stemStart
// records where the stem begins after a removed prefix. Neither workText nor stemStart is reset
// for a new word here, so they must be fresh on entry. LookupIdiom may move curWord on to the last
// word it absorbed.
bool table_set_n(SycProcess* process) { return f2s_full_typography(process) == 0; }

void trace(SycProcess* process, F2sContext* context, const char* format, const PStr* s) {
  if (!context->traceP) return;
  char text[F2S_PSTR_SIZE];
  // The conversion to a zero-ended string is done after the test, so untraced runs don't pay for
  // it.
  PStrToC(s, text, sizeof text);
  TracePrintf(process, context, format, text);
}

void trace_text(SycProcess* process, F2sContext* context, const char* text) {
  if (context->traceP) TracePrintf(process, context, "%s", text);
}

bool starts_with(const PStr* s, const uint8_t* prefix) {
  // The length test comes first so that memcmp stays within s; an empty prefix fits any word.
  return prefix[0] <= s[0] && std::memcmp(s + 1, prefix + 1, prefix[0]) == 0;
}

bool ends_with(const PStr* s, const uint8_t* tail) {
  return tail[0] <= s[0] && std::memcmp(s + 1 + s[0] - tail[0], tail + 1, tail[0]) == 0;
}

bool spelled(const PStr* s) { return s[0] >= 2 && s[1] == F2S_SPELL_MARK && s[2] == F2S_SPELL_MARK; }

// A transcription with readings that writes its own common part ("fi-s;l;"):
// a "-" before its first ";". A prefix found before such a stem is part of
// the common part, so no "-" goes between the prefix and the stem (a second
// "-" would stay in the word whatever reading is chosen).
bool has_common_part(const PStr* value) {
  const int dash = PStrFindChar('-', value, 1);
  const int semicolon = PStrFindChar(';', value, 1);
  // Without a semicolon any dash counts.
  return dash != 0 && (semicolon == 0 || dash < semicolon);
}

// A lexicon entry: key, transcription, category.
struct LexEntry {
  // key and value are length-prefixed and point into the loaded table, so an entry is valid as
  // long as the table is.
  const uint8_t* key;
  const uint8_t* value;
  int category;
};

LexEntry lex_entry(const uint8_t* lexicon, const uint8_t* jump, int i) {
  // jump holds one 32-bit little-endian offset per entry. With a key of 4 letters the value starts
  // at byte 5, and with a value of 6 bytes the category is read at byte 12.
  const uint8_t* e = lexicon + kvx::get_le32(jump + 4 * static_cast<size_t>(i));
  const uint8_t* value = e + 1 + e[0];
  return {e, value, kvx::get_le16s(value + 1 + value[0])};
}

// Binary search of the word in a lexicon by its offset table.
bool find_in_lexicon(const uint8_t* lexicon, const uint8_t* jump, int count, const PStr* word, LexEntry* found) {
  if (lexicon == nullptr || jump == nullptr) return false;
  // The offsets must list the entries in the order of UserDicCompare, or the halving misses words.
  // A count of 0 leaves hi at -1 and finds nothing.
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const LexEntry e = lex_entry(lexicon, jump, mid);
    const int c = UserDicCompare(e.key, word);
    if (c == 0) {
      *found = e;
      return true;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return false;
}

int lookup_lexicon(SycProcess* process, F2sWord* word, F2sContext* context, bool names) {
  const F2sTables& t = context->tables;
  trace(process, context, names ? "Lexique Nom Propre: %s" : "Lexique individuel: %s", word->text);
  LexEntry e{};
  const bool hit = names ? find_in_lexicon(t.names, t.jumpNp, t.jumpNpCount, word->text, &e)
                         : find_in_lexicon(t.words, t.jump, t.jumpCount, word->text, &e);
  if (!hit) {
    trace_text(process, context, " non\n");
    return 0;
  }
  PStr* work = context->workText;
  // A semicolon separates readings, except in the value "i;", which is taken as it stands.
  const bool alternatives = PStrFindChar(';', e.value, 1) != 0 && !PStrEqualsC(e.value, 1, e.value[0], "i;");
  if (alternatives && context->stemStart > 1 && !has_common_part(e.value)) {
    const PStr semicolon[2] = {1, ';'};
    // The prefix becomes the common part of all readings: with "re" in workText and the value
    // "a;b;", the result is ";re-a;b;".
    PStrInsert(process, semicolon, work, 1, F2S_SENTENCE_MAX);
    PStrAppendC(process, work, F2S_SENTENCE_MAX, "-");
  }
  PStrAppend(process, work, F2S_SENTENCE_MAX, e.value);
  // A category from 1 to 109 is kept; the lexicon fills in 0 and replaces 110 and above.
  if (word->category == 0 || word->category >= 110) word->category = static_cast<uint16_t>(e.category);
  if (names) {
    if (context->traceP) {
      TracePrintf(process, context, " oui     (g%3d;o%3d)\n", word->category, word->flags);
    }
  } else {
    trace_text(process, context, " oui \n");
  }
  return 1;
}

// The text of the word w, empty outside the sentence.
const PStr* word_text(const F2sContext* context, int w) {
  // One shared empty string lets callers look at neighbours of the first and last word without
  // testing the index.
  static const PStr kEmpty[1] = {0};
  return w >= 0 && w < context->wordCount ? context->words[w].text : kEmpty;
}

bool drop_final_s(SycProcess* process, F2sWord* word, F2sContext* context) {
  // The empty test has to come first, since an empty word has no last letter.
  if (word->text[0] == 0 || PStrLast(word->text) != 's') return false;
  PStrDelete(word->text, word->text[0], 1);
  trace_text(process, context, "     S final d\x82tach\x82.\n");
  return true;
}

// The condition of a letter-to-sound rule.
bool rule_condition(const F2sContext* ctx, int code, const PStr* w, int p, bool first) {
  // w[1] is the letter being transcribed and p the number of further letters the rule has matched,
  // so c1 to c3 are the three characters after the match. For "chat" and a rule matching "h", p is
  // 1 and c1 is the a.
  const int c1 = PChar(w, p + 2), c2 = PChar(w, p + 3), c3 = PChar(w, p + 4);
  const int n = w[0];
  auto in = [ctx](int c, int set) { return InSet(ctx, c, set); };
  switch (code) {
    case 0: return in(c1, 5);
    case 1: return in(c1, 7);
    case 2: return in(c1, 8);
    case 3: return in(c1, 10);
    case 4: return in(c1, 9) && in(c2, 10);
    case 5: return in(c1, 9) && in(c2, 8);
    case 6: return in(c1, 9) && in(c2, 9) && in(c3, 5);
    // n equal to p + 1 means that the match reaches the end of the word; first means that no
    // letter has been consumed yet.
    case 7: return n == p + 1;
    case 8: return first;
    case 9: return n == p + 1 && first;
    case 10: return in(c1, 5) && first;
    case 11: return in(c1, 9) && n == p + 2;
    case 12: return in(c1, 8) && in(c2, 5) && first;
    case 13: return in(c1, 12) && in(c2, 11) && first;
    case 14: return in(c1, 13) && c2 == 'h' && in(c3, 5) && first;
    case 15: return in(c1, 13) && c2 == 'h' && in(c3, 11) && first;
    case 16: return true;
    case 17: return in(c1, 8) && first;
    case 18: return in(c1, 8) && in(c2, 5);
    case 19: return in(c1, 12) && in(c2, 11);
    case 20: return in(c1, 13) && c2 == 'h' && in(c3, 5);
    case 21: return in(c1, 13) && c2 == 'h' && in(c3, 11);
    // An unknown code refuses the rule, so the search goes on to the next one.
    default: return false;
  }
}

bool is_hour_token(const PStr* s, bool set_n) {
  // In set N a bare "h" or ":" is refused; the token is accepted there in its spell-marked form,
  // compared from position 3.
  if (PStrEqualsC(s, 1, s[0], "h") || PStrEqualsC(s, 1, s[0], ":")) return !set_n;
  if (!set_n) return PStrEqualsC(s, 1, s[0], "hhhashs");
  return spelled(s) && PStrEqualsC(s, 3, s[0], "hhhashs");
}

int leading_number(const PStr* s) {
  int n = 0;
  // Growth stops once n reaches 10000, which rules out overflow and is enough for the caller's
  // limit of 59. A text without leading digits gives 0 and so passes that limit.
  for (int p = 1; p <= s[0] && s[p] >= '0' && s[p] <= '9'; ++p) n = n < 10000 ? n * 10 + (s[p] - '0') : n;
  return n;
}

void set_work(F2sContext* context, const uint8_t* bytes, int n) {
  // The length byte is overwritten, so anything already transcribed, a prefix included, is
  // replaced.
  context->workText[0] = static_cast<uint8_t>(n);
  std::memcpy(context->workText + 1, bytes, static_cast<size_t>(n));
}

// The spelled-letter names of a word's letters (from position 3).
void spell_letters(SycProcess* process, F2sWord* word, F2sContext* context) {
  PStr out[F2S_PSTR_SIZE] = {0};
  for (int p = 3; p <= word->text[0]; ++p) {
    const uint8_t c = word->text[p];
    // Characters outside a to z contribute nothing. Without a letter table the word ends up empty.
    if (c < 'a' || c > 'z' || context->tables.letters == nullptr) continue;
    const uint8_t* name = context->tables.letters + F2S_LETTER_NAME_SIZE * (c - 'a');
    PStr t[F2S_LETTER_NAME_SIZE + 1];
    PStrSub(t, name, 1, name[0] > 8 ? 8 : name[0]);
    if (name[0] == 0) t[0] = 0;
    PStrAppend(process, out, 30, t);
  }
  // The names are ordinary spelling, not phonemes; they replace the word so that letter_path can
  // transcribe them.
  PStrCopy(word->text, out);
  word->category = 165;
}

// The letter-to-sound path (steps 8.1 to 8.3).
void letter_path(SycProcess* process, F2sWord* word, F2sContext* context, const char* xsc) {
  PStr* s = word->text;
  for (int i = 2; i <= s[0];) {
    // An h after the first position is dropped next to a consonant of set 8 or at the word's end,
    // unless the letter before it is in set 13. i does not advance after a deletion, because the
    // next letter has moved into its place.
    if (s[i] == 'h' && !InSet(context, s[i - 1], 13) &&
        (InSet(context, s[i - 1], 8) || InSet(context, PChar(s, i + 1), 8) || i == s[0])) {
      PStrDelete(s, i, 1);
      continue;
    }
    ++i;
  }
  for (int i = 2; i < s[0]; ++i) {
    // An s between two vowel letters turns into z, so "rose" becomes "roze". The pass runs after
    // the h deletions and therefore sees the final neighbours.
    if (s[i] == 's' && InSet(context, s[i - 1], 5) && InSet(context, s[i + 1], 5)) s[i] = 'z';
  }
  if (xsc != nullptr) {
    uint8_t out[F2S_PSTR_SIZE];
    // TranscodePhonetic fills out while the arguments are evaluated, before set_work copies it.
    // The given phonetic text replaces workText and the letter rules are not run.
    set_work(context, out, TranscodePhonetic(out, xsc));
    return;
  }
  ApplyLetterRules(process, word, context);
  trace_text(process, context, "\n");
  F2sTransformAll(process, context);
}

// The lexicon loop (step 6): true when a lexicon found the word.
bool lexicon_loop(SycProcess* process, F2sWord* word, F2sContext* context) {
  for (;;) {
    // Idioms come first, so an expression of several words wins over the entry of its first word.
    // Spell-marked words skip the word lexicon.
    if (LookupIdiom(process, word, context) ||
        (!spelled(word->text) && LookupWordLexicon(process, word, context))) {
      return true;
    }
    if (spelled(word->text)) {
      // Marks with no letters after them are turned into "/" and looked up again as an ordinary
      // word.
      if (word->text[0] == 2) {
        PStrFromC(word->text, sizeof word->text, "/");
        continue;
      }
      spell_letters(process, word, context);
      return false;
    }
    if (MatchRoot(process, word, context)) {
      // A matched root leads to the letter rules whatever the ending does. If no ending fits, a
      // final s is removed and the endings are tried once more.
      if (!MatchEnding(process, word, context) && drop_final_s(process, word, context)) {
        MatchEnding(process, word, context);
      }
      return false;
    }
    // After a prefix has been moved to workText, the shorter word goes through the whole loop
    // again, so prefixes can pile up.
    if (MatchPrefix(process, word, context)) continue;
    if (!MatchEnding(process, word, context)) {
      // A word without a known ending may be a plural: the form without s is looked up, and then
      // its ending is tried.
      if (!drop_final_s(process, word, context)) return false;
      if (LookupIdiom(process, word, context) || LookupWordLexicon(process, word, context)) return true;
      if (!MatchEnding(process, word, context)) return false;
    }
    // A rewritten ending is looked up in the word lexicon alone; a miss leaves the rewritten
    // spelling to the letter rules.
    return LookupWordLexicon(process, word, context) != 0;
  }
}

}  // namespace

bool InRange(int x, int lo, int hi) { return lo <= x && x <= hi; }

int F2sRuleGroup(uint8_t c) {
  if (c >= 'a' && c <= 'z') {
    // These are positions, from 0, of the first rule for each letter: the rules for a start at 0
    // and those for b at 34.
    static constexpr int kLetters[26] = {0,   34,  51,  90,  107, 190, 205, 235, 334, 348, 353, 357, 364,
                                         372, 377, 425, 444, 455, 473, 494, 511, 527, 534, 538, 545, 551};
    return kLetters[c - 'a'];
  }
  switch (c) {
    case 0x85: case 0x84: case 0x86: case 0x91: return 0;  // à and the variants of a
    // An accented letter can enter in the middle of its base letter's rules: 0x83 starts at 29,
    // within the 0 to 33 that belong to a.
    case 0x83: return 29;
    case 0x80: return 89;
    case 0x82: return 102;
    case 0x8A: return 104;
    case 0x88: return 105;
    case 0x89: return 106;
    case 0x8B: return 329;
    case 0x8C: return 332;
    case 0x93: return 376;
    case 0x94: return 377;
    case 0x81: case 0x96: case 0x97: return 511;
    case 0x98: return 545;
    // With -1 the caller drops the character without writing a phoneme.
    default: return -1;
  }
}

int LookupWordLexicon(SycProcess* process, F2sWord* word, F2sContext* context) {
  return lookup_lexicon(process, word, context, false);
}

int LookupProperName(SycProcess* process, F2sWord* word, F2sContext* context) {
  return lookup_lexicon(process, word, context, true);
}

int IdiomTextEquals(const F2sContext* context, int n, const PStr* s) {
  const F2sTables& t = context->tables;
  if (n < 1 || n > t.idiomCount || t.idioms == nullptr) return 0;
  const uint8_t* text = t.idioms + F2S_IDIOM_RECORD * static_cast<size_t>(n - 1);
  // n counts from 1. The continuation field has a length byte and 23 characters, as the
  // transcription begins at byte 24; a greater length is rejected.
  return text[0] <= 23 && PStrEqual(text, s) ? 1 : 0;
}

namespace {

// The last idiom record of the key whose records start at first: the
// record before the next key's first one. The search stays within the
// key's own records: a later key's idiom without continuation would
// otherwise match any word (the empty candidate) and read it as that
// idiom.
int idiom_group_last(const F2sTables& t, int first) {
  int last = t.idiomCount;
  for (int i = 0; i < t.initialCount; ++i) {
    const int start = kvx::get_le16s(t.initial + F2S_INITIAL_RECORD * static_cast<size_t>(i) + 12);
    // This finds the smallest start above first, whatever the order of the keys: with starts 1, 5
    // and 9, the key starting at 5 ends at 8.
    if (start > first && start - 1 < last) last = start - 1;
  }
  return last;
}

}  // namespace

int LookupIdiom(SycProcess* process, F2sWord* word, F2sContext* context) {
  const F2sTables& t = context->tables;
  trace(process, context, "Lexique idiomatique: %s ", word->text);
  int first = 0;
  for (int lo = 0, hi = t.initialCount - 1; t.initial != nullptr && lo <= hi;) {
    const int mid = (lo + hi) / 2;
    const uint8_t* rec = t.initial + F2S_INITIAL_RECORD * static_cast<size_t>(mid);
    const int c = UserDicCompare(rec, word->text);
    if (c == 0) {
      first = kvx::get_le16s(rec + 12);
      break;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // first stays 0 when the key is not found, so this one test covers a miss as well as a bad
  // index.
  if (first < 1 || first > t.idiomCount) {
    trace_text(process, context, "non\n");
    return 0;
  }
  PStr cand[6][F2S_PSTR_SIZE];
  cand[0][0] = 0;
  int candidates = 1;
  for (int j = 1; j <= 5; ++j) {
    const int w = context->curWord + j;
    // Candidate j joins the next j words with blanks, and candidate 0 is empty, for the word
    // alone. The collection stops at the sentence's end or at an emptied word, as an absorbed word
    // is.
    if (w >= context->wordCount || context->words[w].text[0] == 0) break;
    PStrCopy(cand[j], cand[j - 1]);
    if (j > 1) PStrAppendC(process, cand[j], F2S_SENTENCE_MAX, " ");
    PStrAppend(process, cand[j], F2S_SENTENCE_MAX, context->words[w].text);
    candidates = j + 1;
  }
  const uint8_t* record = nullptr;
  int k = 0;
  const uint8_t* head = t.idioms + F2S_IDIOM_RECORD * static_cast<size_t>(first - 1);
  // A first record without continuation is taken at once, so longer expressions under the same key
  // are not tried.
  if (head[0] == 0) {
    record = head;
  } else {
    const int last = idiom_group_last(t, first);
    // The order of the records decides, not the length of the expression: the first record equal
    // to any candidate wins.
    for (int r = first; r <= last && record == nullptr; ++r) {
      const uint8_t* rec = t.idioms + F2S_IDIOM_RECORD * static_cast<size_t>(r - 1);
      for (int j = 0; j < candidates; ++j) {
        if (rec[0] <= 23 && PStrEqual(rec, cand[j])) {
          record = rec;
          k = j;
          break;
        }
      }
    }
  }
  if (record == nullptr) {
    trace_text(process, context, "non\n");
    return 0;
  }
  PStr transcription[F2S_PSTR_SIZE];
  PStrSub(transcription, record + 24, 1, record[24] > 35 ? 35 : record[24]);
  if (record[24] == 0) transcription[0] = 0;
  PStr* work = context->workText;
  // A single-word entry with several readings gets the leading semicolon even without a prefix,
  // unlike lookup_lexicon. After a prefix "re", "a;b;" becomes ";re-a;b;".
  if (k == 0 && PStrFindChar(';', transcription, 1) != 0) {
    const PStr semicolon[2] = {1, ';'};
    PStrInsert(process, semicolon, work, 1, F2S_SENTENCE_MAX);
    if (context->stemStart > 1 && !has_common_part(transcription)) {
      const PStr dash[2] = {1, '-'};
      PStrInsert(process, dash, transcription, 1, F2S_SENTENCE_MAX);
    }
  }
  PStrAppend(process, work, F2S_SENTENCE_MAX, transcription);
  word->category = static_cast<uint16_t>(kvx::get_le16s(record + 60));
  for (int j = 1; j <= k; ++j) context->words[context->curWord + j].text[0] = 0;
  if (k > 0) {
    // The merged word keeps its own upper three flag bits and takes the lower five from the last
    // absorbed word. This has to precede the move of curWord, which changes the index.
    word->flags = static_cast<uint16_t>((word->flags & 0xE0) | (context->words[context->curWord + k].flags & 0x1F));
    context->curWord += k;
  }
  if (context->traceP) {
    char text[F2S_PSTR_SIZE];
    PStrToC(work, text, sizeof text);
    TracePrintf(process, context, "%d mot(s) transcrit(s) /%s/\n", k + 1, text);
  }
  return 1;
}

int MatchPrefix(SycProcess* process, F2sWord* word, F2sContext* context) {
  const F2sTables& t = context->tables;
  const bool set_n = table_set_n(process);
  trace(process, context, "Table des pr\x82" "fixes: %s", word->text);
  const int n = word->text[0];
  for (int r = 0; t.prefixes != nullptr && r < t.prefixCount; ++r) {
    const uint8_t* rec = t.prefixes + F2S_PREFIX_RECORD * static_cast<size_t>(r);
    const int p = rec[0];
    // At least three characters must remain after the prefix: a word of six can lose three but not
    // four.
    if (p > 7 || p >= n - 2 || !starts_with(word->text, rec)) continue;
    const int c = PChar(word->text, p + 1), c2 = PChar(word->text, p + 2);
    PStr out[F2S_PSTR_SIZE];
    PStrSub(out, rec + 8, 1, rec[8] > 7 ? 7 : rec[8]);
    if (rec[8] == 0) out[0] = 0;
    bool accepted = true;
    switch (rec[16]) {
      case 1: accepted = c != 's'; break;
      case 2: accepted = InSet(context, c, 8) && c != 'n'; break;
      case 3: accepted = c == 's' && InSet(context, c2, 5); break;
      case 4: accepted = InSet(context, c, 6); break;
      case 5: accepted = c != 's' && InSet(context, c, 8); break;
      case 6: accepted = set_n ? c == 'e' : c == 0x82; break;
      // The two table sets write the same condition differently, as a plain e in set N and as 0x82
      // in the other.
      case 7:
        // This rule ignores the record's transcription and chooses one by the next letter: "in"
        // before a vowel letter, the single phoneme otherwise.
        accepted = c != 'n' && c != 'h';
        PStrFromC(out, sizeof out, InSet(context, c, 5) ? "in" : "\xB2");
        break;
      case 8: PStrFromC(out, sizeof out, InSet(context, c, 6) ? "tr\xB4z" : "tr\xB4s"); break;
      case 9: accepted = !InSet(context, c, 5); break;
      default: break;
    }
    if (!accepted) {
      // Set N goes on to the next prefix after a failed condition. In the other set the first
      // textual match is final, and the break leaves the record loop.
      if (set_n) continue;
      break;
    }
    PStrAppend(process, context->workText, F2S_SENTENCE_MAX, out);
    // The stem starts just after what has been written, so after a transcription of two characters
    // in an empty workText it is 3.
    context->stemStart = context->workText[0] + 1;
    PStrDelete(word->text, 1, p);
    if (context->traceP) {
      char text[F2S_PSTR_SIZE];
      PStrToC(out, text, sizeof text);
      TracePrintf(process, context, " oui\n     Transcrit /%s/  Mis en m\x82moire.\n", text);
    }
    return 1;
  }
  trace_text(process, context, " non\n");
  return 0;
}

int MatchRoot(SycProcess* process, F2sWord* word, F2sContext* context) {
  const F2sTables& t = context->tables;
  const bool set_n = table_set_n(process);
  trace(process, context, "Table des racines: %s", word->text);
  int from = 0, to = t.rootCount;
  if (set_n) {
    const int c = PChar(word->text, 1);
    if (c < 'a' || c > 'z') {
      trace_text(process, context, " non\n");
      return 0;
    }
    // F2S_ROOT_INDEX counts from 1 and the entry after a letter gives its end, so z needs a 27th
    // entry. The other set scans the whole table.
    from = F2S_ROOT_INDEX[c - 'a'] - 1;
    to = F2S_ROOT_INDEX[c - 'a' + 1] - 1;
    if (to > t.rootCount) to = t.rootCount;
  }
  for (int r = from; t.roots != nullptr && r < to; ++r) {
    const uint8_t* rec = t.roots + F2S_ROOT_RECORD * static_cast<size_t>(r);
    const int p = rec[0];
    if (p > 9 || p > word->text[0] || !starts_with(word->text, rec)) continue;
    const int c = PChar(word->text, p + 1);
    // Codes 2 and 4 ask for a next character in set 8 or 5; other codes accept any.
    const bool holds = rec[21] == 2 ? InSet(context, c, 8) : rec[21] == 4 ? InSet(context, c, 5) : true;
    if (!holds) {
      if (set_n) continue;
      break;
    }
    PStr rewrite[F2S_PSTR_SIZE];
    PStrSub(rewrite, rec + 10, 1, rec[10] > 10 ? 10 : rec[10]);
    if (rec[10] == 0) rewrite[0] = 0;
    PStrDelete(word->text, 1, p);
    // The root is replaced by a respelling, not by phonemes, and workText is untouched, so the
    // word still has to pass the letter rules.
    PStrInsert(process, rewrite, word->text, 1, 35);
    trace(process, context, " oui\n     R\x82\x82" "crit: %s\n", word->text);
    return 1;
  }
  trace_text(process, context, " non\n");
  return 0;
}

int MatchEnding(SycProcess* process, F2sWord* word, F2sContext* context) {
  const F2sTables& t = context->tables;
  PStr copy[36];
  PStrCopy(copy, word->text);
  trace(process, context, "Table des terminaisons: %s", word->text);
  const int n = word->text[0];
  for (int r = 0; t.suffixes != nullptr && r < t.suffixCount; ++r) {
    const uint8_t* rec = t.suffixes + F2S_SUFFIX_RECORD * static_cast<size_t>(r);
    const int p = rec[0];
    if (p > 9 || p > n) continue;
    // A word that is exactly "ent" is left as it is once a three-letter ending is tried, since
    // removing that ending would consume it whole.
    if (p == n && PStrEqualsC(word->text, 1, n, "ent")) return 0;
    if (!ends_with(word->text, rec)) continue;
    PStrDelete(word->text, n - p + 1, p);
    PStr replacement[F2S_PSTR_SIZE];
    PStrSub(replacement, rec + 10, 1, rec[10] > 9 ? 9 : rec[10]);
    if (rec[10] == 0) replacement[0] = 0;
    PStrAppend(process, word->text, 35, replacement);
    word->category = static_cast<uint16_t>(kvx::get_le16s(rec + 20));
    trace(process, context, " oui\n     R\x82\x82" "crit: %s\n", word->text);
    // A replacement equal to the removed ending counts as no match, so the caller does not look up
    // the same text again; the record's category is kept all the same.
    return PStrEqual(copy, word->text) ? 0 : 1;
  }
  trace_text(process, context, " non\n");
  return 0;
}

void ApplyLetterRules(SycProcess* process, F2sWord* word, F2sContext* context) {
  const F2sTables& t = context->tables;
  PStr w[F2S_PSTR_SIZE];
  // The rules consume a copy, letter by letter from the front, so word->text survives.
  PStrCopy(w, word->text);
  bool first = true;
  while (w[0] > 0) {
    const uint8_t x = w[1];
    if (x == '|') {
      PStrAppendC(process, context->workText, F2S_SENTENCE_MAX, "|");
      if (context->traceP) TracePrintf(process, context, " Transcrit: %s > %s\n", "|", "|");
      PStrDelete(w, 1, 1);
      first = false;
      continue;
    }
    int consumed = 1;
    const int group = F2sRuleGroup(x);
    for (int r = group; group >= 0 && t.rules != nullptr && r < t.ruleCount; ++r) {
      const uint8_t* rec = t.rules + F2S_RULE_RECORD * static_cast<size_t>(r);
      const int p = rec[0] > 7 ? 7 : rec[0];
      // The record holds the letters after the first one, so a rule with two of them needs at
      // least three characters left. The first rule that fits is applied, which makes table order
      // the priority.
      if (p + 1 > w[0] || std::memcmp(w + 2, rec + 1, static_cast<size_t>(p)) != 0) continue;
      if (!rule_condition(context, rec[17], w, p, first)) continue;
      PStr phonemes[F2S_PSTR_SIZE];
      PStrSub(phonemes, rec + 8, 1, rec[8] > 7 ? 7 : rec[8]);
      if (rec[8] == 0) phonemes[0] = 0;
      PStrAppend(process, context->workText, F2S_SENTENCE_MAX, phonemes);
      // The clamp guarantees progress without running past the end. A rule may consume fewer
      // letters than it matched; the others then serve as context and are transcribed in their
      // turn.
      consumed = rec[16] < 1 ? 1 : (rec[16] > w[0] ? w[0] : rec[16]);
      if (context->traceP) {
        PStr taken[F2S_PSTR_SIZE];
        PStrSub(taken, w, 1, consumed);
        char a[F2S_PSTR_SIZE], b[F2S_PSTR_SIZE];
        PStrToC(taken, a, sizeof a);
        PStrToC(phonemes, b, sizeof b);
        TracePrintf(process, context, " Transcrit: %s > %s\n", a, b);
      }
      break;
    }
    PStrDelete(w, 1, consumed);
    first = false;
  }
}

int ClassifyNumeral(int w, F2sContext* context) {
  const bool set_n = table_set_n(context->task->engine);
  const PStr* s = word_text(context, w);
  if (s[0] > 0 && s[1] >= '0' && s[1] <= '9') {
    const bool er = s[0] >= 2 && PStrEqualsC(s, s[0] - 1, s[0], "er");
    const bool ere = s[0] >= 3 && (PStrEqualsC(s, s[0] - 2, s[0], "ere") || PStrEqualsC(s, s[0] - 2, s[0], "bre") ||
                                   PStrEqualsC(s, s[0] - 2, s[0], set_n ? "ERE" : "\x8Are"));
    // Text starting with a digit is class 2, as "21" or "2e" is. "1er" and similar ordinals are
    // left to the tests below instead.
    if (!er && !ere) return 2;
  }
  static const char* const kNotA[] = {"midi", "\xFE\xFEvx", "\xFE\xFE" "div", "ici", "mimi", "dix", "\xFE\xFE" "dm",
                                      "vil"};
  static const char* const kNotN[] = {"il",   "mi",   "ci",  "id",  "midi",         "\xFE\xFEvx",   "ici",
                                      "\xFE\xFE" "cc", "mimi", "dix", "\xFE\xFE" "dm", "vil", "div", "\xFE\xFE" "div"};
  auto excluded = [s](const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      // The listed words consist of numeral letters and would pass the letter test, so they are
      // excluded first.
      if (PStrEqualsC(s, 1, s[0], list[i])) return true;
    }
    return false;
  };
  if (set_n ? excluded(kNotN, std::size(kNotN)) : excluded(kNotA, std::size(kNotA))) return 0;
  const int from = spelled(s) ? 3 : 1;
  if (from > s[0]) return 0;
  for (int p = from; p <= s[0]; ++p) {
    if (!InSet(context, s[p], 19)) return 0;
  }
  if (!set_n) {
    // A missing neighbour gets flags 1 and thus counts as unflagged. Since neighbours must be
    // below 0xE0, two adjacent words at or above it rule each other out.
    const int prevFlags = w > 0 ? context->words[w - 1].flags : 1;
    const int nextFlags = w + 1 < context->wordCount ? context->words[w + 1].flags : 1;
    const PStr* prev = word_text(context, w - 1);
    const PStr* next = word_text(context, w + 1);
    const int last = prev[0] > 0 ? prev[prev[0]] : 0;
    const int firstNext = next[0] > 0 ? next[1] : 254;
    const bool ok = context->words[w].flags >= 0xE0 && prevFlags < 0xE0 && nextFlags < 0xE0 &&
                    !InSet(context, last, 20) && !InSet(context, firstNext, 20);
    return ok ? 1 : 0;
  }
  int letters = 0, d = 0, l = 0, v = 0;
  for (int p = from; p <= s[0]; ++p) {
    ++letters;
    d += s[p] == 'd';
    l += s[p] == 'l';
    v += s[p] == 'v';
  }
  // Set N demands at least three letters and allows d, l and v once each.
  if (letters < 3 || d > 1 || l > 1 || v > 1) return 0;
  static constexpr PStr kRuns[2][4] = {{2, 'i', 'i', 0}, {3, 'i', 'i', 'i'}};
  for (const PStr* run : {kRuns[0], kRuns[1]}) {
    const int at = PStrPos(run, s, 1);
    // "iiix" is refused: its run of three starts at 1 and an x follows. The zero test is needed
    // because strchr would find the list's terminator.
    const int after = at != 0 ? PChar(s, at + run[0]) : 0;
    if (after != 0 && after != F2S_OUTSIDE && std::strchr("xlcdm", after) != nullptr) return 0;
  }
  std::string allowed = "iv";
  for (const char y : {'x', 'l', 'c', 'd', 'm'}) {
    const int at = PStrFindChar(static_cast<uint8_t>(y), s, from);
    // Two smaller numerals may not stand directly before a larger one. In "vix" the x at 3 follows
    // v and i, both in "iv", so the word is refused; "xiv" has its x at 1 and passes.
    if (at > 2 && allowed.find(static_cast<char>(s[at - 1])) != std::string::npos &&
        allowed.find(static_cast<char>(s[at - 2])) != std::string::npos) {
      return 0;
    }
    // The letter joins the smaller ones for the next round, so "xxl" is refused when l is tested.
    allowed += y;
  }
  return 1;
}

void F2sReadDigits(SycProcess* process, const PStr* text, F2sContext* context) {
  static const char* const kDigits[10] = {"zero", "\xB1", "d\xAA", "tr\x77\x61", "kat\x72",
                                          "s\xB2k",  "sis",      "s\xAB\x74", "\xBAit",    "n\xAC\x66"};
  for (int p = 1; p <= text[0]; ++p) {
    // Digits are named one by one with nothing between them, and other characters are skipped.
    if (text[p] >= '0' && text[p] <= '9') PStrAppendC(process, context->workText, F2S_SENTENCE_MAX, kDigits[text[p] - '0']);
  }
}

int F2sTranscribeWord(SycProcess* process, F2sContext* context, const char* xsc) {
  F2sWord* word = &context->words[context->curWord];
  const int w = context->curWord;
  const bool set_n = table_set_n(process);
  // A word with a category other than 0 or 49 bypasses numerals and lexicons and is read by the
  // letter rules.
  if (word->category != 0 && word->category != 49) {
    letter_path(process, word, context, xsc);
    return 0;
  }
  int c = ClassifyNumeral(w, context);
  // In reading mode 0 a Roman numeral is treated as an ordinary word.
  if (context->readingMode == 0 && c == 1) c = 0;
  if (context->prevNumberClass == 2) {
    const int n = leading_number(word_text(context, w + 1));
    if (is_hour_token(word->text, set_n) && (word->flags & 0x40) == 0 && n <= 59) {
      // In "12:30:15" the second colon is word 3 and word 1 is also a colon, so it gets the minute
      // reading; the first colon gets the hour reading and category 10.
      if (w >= 2 && PStrEqualsC(word_text(context, w - 2), 1, word_text(context, w - 2)[0], ":")) {
        set_work(context, reinterpret_cast<const uint8_t*>("minyt\xB0"), 6);
      } else {
        set_work(context, reinterpret_cast<const uint8_t*>("\xACr\xB0"), 3);
        word->category = 10;
      }
      return c;
    }
  }
  // The numeral must be converted before ReadNumber, which then handles both classes.
  if (c == 1) RomanToDecimal(w, context);
  if (c == 1 || c == 2) {
    ReadNumber(process, w, context->workText, context);
    return c;
  }
  // Names are tried before the general lexicon: for any word in set N, otherwise when flag 0x20 or
  // 0x40 is set.
  if ((set_n || (word->flags & 0x60) != 0) && LookupProperName(process, word, context)) return c;
  if (lexicon_loop(process, word, context)) {
    // Lexicon phonemes need a further transformation only where a prefix was joined to them;
    // letter_path runs the full F2sTransformAll instead.
    if (context->stemStart != 1) {
      trace_text(process, context, "\n");
      F2sTransformAfterPrefix(process, context);
    }
    return c;
  }
  letter_path(process, word, context, xsc);
  return c;
}
