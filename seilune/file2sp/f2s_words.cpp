// Tokens, words and word-level fixes of a prepared sentence (f2s_words.h).
#include "seilune/file2sp/f2s_words.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "seilune/file2sp/f2s_textprep.h"
#include "seilune/file2sp/f2s_transcribe.h"
#include "seilune/file2sp/f2s_wordtables.h"

namespace {

// The kSet numbers are character classes passed to InSet. The members of a class live in the
// context, so the code below relies on the class, not on fixed letters.
constexpr int kSetVowelLetters = 5;
constexpr int kSetConsonantLetters = 9;
constexpr int kSetPunctuation = 15;
constexpr int kSetPunctuationWord = 18;
constexpr int kSetLower = 28;
constexpr int kSetUpper = 29;
constexpr int kSetWordEnd = 30;
constexpr int kSpelled = 165;
// The most characters a word keeps when it is cut from the sentence; a longer piece is cut short,
// while tokens have their own limit, kMaxToken.
constexpr int kMaxWordText = 35;
constexpr int kMaxToken = 39;
constexpr int kLastSlot = F2S_WORDS - 1;

bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
// True when the full typography is off. It selects the accent folding in Splitter::step, the
// replacement and compound tables, and several fixes that run in one mode only.
bool set_n(SycProcess* process) { return f2s_full_typography(process) == 0; }

// A PStr holds its length in s[0] and its characters from s[1], so comparing 1 to s[0] tests the
// whole word and not a prefix.
bool text_is(const PStr* s, const char* text) { return PStrEqualsC(s, 1, s[0], text); }

bool text_starts(const PStr* s, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  return s[0] >= n && PStrEqualsC(s, 1, n, text);
}

// The length test comes first so that the start position stays at 1 or above: for "hha" on a word
// of 5 characters it compares positions 3 to 5.
bool text_ends(const PStr* s, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  return s[0] >= n && PStrEqualsC(s, s[0] - n + 1, s[0], text);
}

bool text_in(const PStr* s, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    if (text_is(s, t)) return true;
  }
  return false;
}

// Tells whether the two leading marks are there already; the later passes ask this before marking,
// as put_spell_mark would insert a second pair.
bool spelled(const PStr* s) { return s[0] >= 2 && s[1] == F2S_SPELL_MARK && s[2] == F2S_SPELL_MARK; }

void set_text(F2sWord& word, const char* text) { PStrFromC(word.text, sizeof word.text, text); }

// Shifts the letters two places right, so code that looks at a marked word must start at position
// 3, as FixWordsInContext and FixWordForms do.
void put_spell_mark(SycProcess* process, F2sWord& word) {
  const PStr mark[3] = {2, F2S_SPELL_MARK, F2S_SPELL_MARK};
  PStrInsert(process, mark, word.text, 1, kMaxWordText);
  word.category = kSpelled;
}

// Puts a 0 behind the last character without counting it in s[0]; when the text fills the buffer
// nothing is written.
void zero_ended(PStr* s, size_t cap) {
  if (static_cast<size_t>(s[0]) + 1 < cap) s[s[0] + 1] = 0;
}

// The token cutter over T.
struct Tokenizer {
  SycProcess* process;
  F2sContext* context;
  PStr* t;

  // Once the slots are used up the last one is handed out again, so further tokens overwrite it
  // instead of running past the array. Its mark count restarts at 0 each time.
  int next_slot() {
    context->lastToken = std::min(context->lastToken + 1, F2S_TOKENS - 1);
    context->tokenMarks[context->lastToken] = 0;
    return context->lastToken;
  }
  void add(const PStr* text, int from, int n) {
    const int slot = next_slot();
    pstrncpy2(process, context->tokens[slot].text, text, from, n, kMaxToken);
  }
  void add_char(uint8_t c) {
    const PStr one[2] = {1, c};
    add(one, 1, 1);
  }
  // A token of T[1..n], then the first m characters of T go.
  void cut(int n, int m) {
    // n and m differ when the separator must vanish: cut(i - 1, i) drops the character at i,
    // cut(i, i) keeps it in the token, and cut(i - 1, i - 1) leaves it at the head of T.
    add(t, 1, n);
    PStrDelete(t, 1, m);
  }
};

// The counters of item marks: word k's grows, and so does each word's
// before it while that one is not 0.
void count_marks(F2sContext* context, int k) {
  if (k < 0) return;
  // With counts 0, 2, 1 and a new mark on the word after them, the result is 0, 3, 2, 1: the walk
  // back stops at the first 0, so a word's count tells how many marks follow in its run.
  ++context->words[k].itemMarks;
  for (int j = k - 1; j >= 0 && context->words[j].itemMarks != 0; --j) ++context->words[j].itemMarks;
}

// The state of the word being read by SplitWords.
struct Reading {
  int start = 1;
  bool initialCapital = false, innerCapital = false, lower = false;
  // Kept out of reset on purpose: word_end sets it at the hyphen and then resets, and the next
  // word still has to know that it was joined.
  bool joined = false;
  void reset(int i) {
    start = i;
    initialCapital = innerCapital = lower = false;
  }
};

// Folds the accented letters of code page 437 to their base letter, both cedilla codes to 'c' for
// example. 0 means that c is no such letter and must be left as it is.
uint8_t plain_letter(uint8_t c) {
  switch (c) {
    case 0x80: case 0x87: return 'c';
    case 0x81: case 0x96: case 0x97: return 'u';
    case 0x82: case 0x88: case 0x89: case 0x8A: return 'e';
    case 0x83: case 0x85: return 'a';
    case 0x8B: case 0x8C: return 'i';
    case 0x93: case 0x94: return 'o';
    case 0x98: return 'y';
    default: return 0;
  }
}

// Expects a character already found in the capitals' set: below 0x5B it adds 0x20 ('A' 0x41 to 'a'
// 0x61) without a test of its own. Capitals with an accent go to their small letter, except 0x99,
// which loses its accent.
uint8_t lower_capital(uint8_t c) {
  if (c < 0x5B) return static_cast<uint8_t>(c + 0x20);
  switch (c) {
    case 0x90: return 0x82;
    case 0x92: return 0x91;
    case 0x99: return 'o';
    case 0x9A: return 0x81;
    case 0xA5: return 0xA4;
    default: return c;
  }
}

// Cuts the sentence S into the context's words in one pass from left to right, lowering capitals
// in S itself as it goes. step sends a slash to slash and other word ends to word_end; m_r holds
// what was seen of the current word, m_k the last slot filled. The capitals survive only as flags,
// so they must be recorded when the word ends.
class Splitter {
 public:
  Splitter(SycProcess* process, F2sContext* context) : m_process(process), m_c(context), m_s(context->sentence) {}

  void run() {
    // The added blank ends the last word inside the loop, so no special case is needed after it;
    // word_end allows for it when it looks for the last real character.
    PStrAppendC(m_process, m_s, 255, " ");
    for (F2sWord& w : m_c->words) {
      w.category = 0;
      w.itemMarks = 0;
      w.flags = 0;
      w.text[0] = 0;
    }
    // -1 stands for no number, since 0 is a value that slash can store.
    for (int& h : m_c->wordHlp) h = -1;
    m_r.reset(1);
    // step returns the last position it consumed, which lets slash jump over a whole number
    // reference.
    for (int i = 1; i <= m_s[0]; ++i) i = step(i);
    m_c->wordCount = m_k + 1;
    // Done after the scan, so the words are not affected. A sentence that opens with just two
    // slashes keeps the second one, because remove_references deletes only runs of two or more.
    if (m_s[0] >= 2 && m_s[1] == '/' && m_s[2] == '/') m_s[1] = ' ';
    remove_references();
  }

 private:
  bool in(int p, int set) const { return InSet(m_c, PChar(m_s, p), set); }

  // The next word's slot; counted marks the item marks of the words before
  // it (a slash word).
  int new_slot(bool counted = false) {
    if (counted) count_marks(m_c, m_k);
    // When the slots run out the last one is cleared and reused, which keeps wordCount within
    // F2S_WORDS. itemMarks is not cleared here; run does that once for all words.
    m_k = std::min(m_k + 1, kLastSlot);
    F2sWord& w = m_c->words[m_k];
    w.text[0] = 0;
    w.flags = 0;
    w.category = 0;
    return m_k;
  }

  // Position i of S; the position handled last.
  int step(int i) {
    const uint8_t c = m_s[i];
    // Comes before the class tests and returns at once, so a folded letter counts as lowercase and
    // can't end a word.
    if (set_n(m_process) && plain_letter(c) != 0) {
      m_s[i] = plain_letter(c);
      m_r.lower = true;
      return i;
    }
    if (InSet(m_c, c, kSetLower)) m_r.lower = true;
    if (InSet(m_c, c, kSetUpper)) {
      m_s[i] = lower_capital(c);
      (i == m_r.start ? m_r.initialCapital : m_r.innerCapital) = true;
    }
    // Must come before the word-end test, because a slash yields words of its own as well as
    // ending one.
    if (c == '/') return slash(i);
    if (InSet(m_c, c, kSetWordEnd)) word_end(i);
    return i;
  }

  int slash(int i) {
    const uint8_t p = PChar(m_s, i - 1), n = PChar(m_s, i + 1);
    // A slash after a blank or at the start, followed by digits with at most one more slash
    // between, is a number reference for the next word and not a spoken slash.
    if ((p == ' ' || i == 1) && m_r.start != i - 1 && n != ' ' &&
        (digit(n) || (n == '/' && digit(PChar(m_s, i + 2))))) {
      int q = i;
      while (PChar(m_s, q) == '/') ++q;
      int h = 0;
      while (digit(PChar(m_s, q))) {
        // Capped at 9999 at each digit, so a long run of digits can't overflow h.
        h = std::min(h * 10 + (m_s[q] - '0'), 9999);
        // Overwriting the digits, and below the character after them, turns the reference into one
        // run of slashes: "/12 " becomes "////", which remove_references then takes out of S.
        m_s[q++] = '/';
      }
      if (q <= m_s[0]) m_s[q] = '/';
      // Stored under the index that new_slot will hand out next, with the same cap at the last
      // slot.
      m_c->wordHlp[std::min(m_k + 1, kLastSlot)] = h;
      m_r.reset(q + 1);
      return q;
    }
    // Further slashes of a run give no word.
    if (p == '/') return i;
    const bool capital = m_r.initialCapital;
    const int w = new_slot(true);
    F2sWord& word = m_c->words[w];
    if (capital) word.flags |= 0x40;
    // "n/" and "v/" count as abbreviations only as a single letter with a blank behind, while "s/"
    // needs no blank. TokenizeSentenceText makes one token of the same three forms, and both
    // places must agree for words and tokens to stay aligned.
    if (p == 'n' && m_r.start == i - 1 && n == ' ') {
      set_text(word, "notre");
    } else if (p == 'v' && m_r.start == i - 1 && n == ' ') {
      set_text(word, "votre");
    } else if (p == 's' && m_r.start == i - 1) {
      set_text(word, "s/");
    } else if (m_r.start == i) {
      set_text(word, "/");
    } else {
      pstrncpy2(m_process, word.text, m_s, m_r.start, i - m_r.start, kMaxWordText);
      // The capitals in S are lowered by now, so this marks pieces without any letter a to z, such
      // as "24" in "24/7", and not a piece like "TVA".
      if (!m_r.lower && HasNoLowercase(word.text)) put_spell_mark(m_process, word);
      // The slash becomes a word of its own, to match the separate "/" token. The counted slot
      // puts an item mark on the piece before it.
      set_text(m_c->words[new_slot(true)], "baroblik");
    }
    m_r.reset(i + 1);
    return i;
  }

  void word_end(int i) {
    const uint8_t c = m_s[i];
    // Two word ends in a row leave start at i, so no empty word is made and joined keeps its
    // value.
    if (m_r.start != i) {
      const int w = new_slot();
      F2sWord& word = m_c->words[w];
      pstrncpy2(m_process, word.text, m_s, m_r.start, i - m_r.start, kMaxWordText);
      if (PChar(m_s, m_r.start - 1) == '/' && !m_r.lower && HasNoLowercase(word.text)) put_spell_mark(m_process, word);
      bool dropped = false;
      if (m_r.joined && w > 0) {
        PStr joined[F2S_PSTR_SIZE];
        // A listed compound goes into the first word's slot and the second word's slot is given
        // back. Otherwise both words stay, with 0x08 on the one before the hyphen and 0x10 on the
        // one after, which the later fixes read.
        if (JoinCompound(w, joined, m_c)) {
          pstrncpy2(m_process, m_c->words[w - 1].text, joined, 1, joined[0], kMaxWordText);
          drop_last_word();
          dropped = true;
        } else {
          m_c->words[w - 1].flags |= 0x08;
          word.flags |= 0x10;
        }
      }
      // A dropped word is skipped because its slot has just been emptied.
      if (!dropped) flag_capitals(word);
      m_r.joined = c == '-' || c == '_';
    }
    const int last = m_s[0] - 1;  // the sentence's last character, before the added blank
    // Punctuation inside the sentence becomes a word of one character, the final one a doubled
    // word: ':' at the end gives "::", the form FixWordsInContext looks for.
    if (i < last && InSet(m_c, c, kSetPunctuationWord)) {
      const PStr one[2] = {1, c};
      PStrCopy(m_c->words[new_slot()].text, one);
    } else if (i == last && InSet(m_c, c, kSetPunctuation)) {
      const PStr two[3] = {2, c, c};
      PStrCopy(m_c->words[new_slot()].text, two);
    }
    m_r.reset(i + 1);
  }

  // 0x40 stands for a capital first letter, 0x80 for capitals further in with no lowercase, 0x20
  // for no lowercase at all. "Paris" gets 0x40, "SNCF" gets all three (0xE0), and a lone "A" gets
  // 0x60.
  void flag_capitals(F2sWord& word) {
    if (m_r.initialCapital) {
      if (!m_r.innerCapital) {
        char key[F2S_PSTR_SIZE];
        PStrToC(word.text, key, sizeof key);
        // Only words with a capital at the start and none further in are looked up; the key is in
        // small letters because S was lowered.
        if (const char* r = f2s_replacement(f2s_capitalised_words(set_n(m_process)), key)) {
          set_text(word, r);
          word.category = 0;
        }
      }
      word.flags |= 0x40;
    }
    if (m_r.innerCapital && !m_r.lower) word.flags |= 0x80;
    if (!m_r.lower) word.flags |= 0x20;
  }

  // The word just read joined the one before it: its place and its entry
  // among the tokens' words go.
  void drop_last_word() {
    m_c->words[m_k].text[0] = 0;
    m_k = std::max(m_k - 1, -1);
    // The index of the joined word. Its own entry is the one overwritten: with first tokens 0, 1,
    // 2, 3 and words 1 and 2 joined, the list becomes 0, 2, 3, so the joined word points to the
    // token of its second part. The length passed to memmove counts entries as bytes.
    const int entry = m_k;
    if (entry >= 0 && entry < m_c->tokenWordCount) {
      std::memmove(&m_c->wordFirstToken[entry], &m_c->wordFirstToken[entry + 1],
                   static_cast<size_t>(m_c->tokenWordCount - entry - 1));
      --m_c->tokenWordCount;
    }
  }

  // Runs of two or more "/" leave S; blanks fill the end.
  void remove_references() {
    // Remembered so that the deleted characters can be made up with blanks and S keeps its length.
    const int length = m_s[0];
    for (int p = 1; p <= m_s[0];) {
      int q = p;
      while (q <= m_s[0] && m_s[q] == '/') ++q;
      // After a deletion p stays, since the rest has moved up to it. A single slash is stepped
      // over and kept.
      if (q - p >= 2) {
        PStrDelete(m_s, p, q - p);
      } else {
        p = q + (q == p ? 1 : 0);
      }
    }
    while (m_s[0] < length) m_s[++m_s[0]] = ' ';
  }

  SycProcess* m_process;
  F2sContext* m_c;
  PStr* m_s;
  Reading m_r;
  int m_k = -1;
};

// Word beginnings that pass as pronounceable whatever follows, unlike the two-letter ones below,
// which also need a vowel in third place.
const char* const kThreeLetterOnsets[] = {"chl", "chr", "cht", "khm", "phl", "phr", "pht", "thl", "thr", "sch",
                                         "scl", "scr", "sgn", "sgr", "shr", "sph", "spl", "spr", "str", "tch"};
const char* const kTwoLetterOnsets[] = {"bl", "br", "ck", "cl", "cn", "cr", "cs", "ct", "cz", "dj", "dr", "dw", "dz",
                                        "fj", "fl", "fr", "gl", "gn", "gr", "gs", "gw", "kl", "kn", "kr", "ks", "kv",
                                        "kw", "ll", "mn", "pf", "pl", "pn", "pr", "ps", "pt", "rw", "sb", "sc", "sf",
                                        "sg", "sk", "sl", "sm", "sn", "sp", "sq", "sr", "st", "sv", "sw", "tc", "tm",
                                        "tr", "ts", "tw", "tz", "vl", "vr", "wl", "wr", "zl", "zw"};

template <size_t N>
bool starts_with_one(const PStr* t, const char* const (&onsets)[N]) {
  for (const char* o : onsets) {
    if (text_starts(t, o)) return true;
  }
  return false;
}

}  // namespace

// Wants three or more characters, all of them digits 0 to 9: "120" passes, "12" does not.
bool AllInSet20Word(const PStr* s) {
  if (s[0] < 3) return false;
  for (int i = 1; i <= s[0]; ++i) {
    if (!digit(s[i])) return false;
  }
  return true;
}

// Looks at a to z only, so an accented small letter does not count as lowercase; a text shorter
// than 2 gives false.
bool HasNoLowercase(const PStr* s) {
  if (s[0] < 2) return false;
  for (int i = 1; i <= s[0]; ++i) {
    if (s[i] >= 'a' && s[i] <= 'z') return false;
  }
  return true;
}

// True for an empty text, so the caller has to check the length.
bool AllConsonantLetters(const PStr* s, const F2sContext* context) {
  for (int i = 1; i <= s[0]; ++i) {
    if (!InSet(context, s[i], kSetConsonantLetters)) return false;
  }
  return true;
}

// Accepts 0xFD among the digits, and is true for an empty text; FixWordsInContext therefore tests
// the length beside it.
bool AllDigits(const PStr* s) {
  for (int i = 1; i <= s[0]; ++i) {
    if (!digit(s[i]) && s[i] != 0xFD) return false;
  }
  return true;
}

// Consumes T: each token is copied out and deleted from the front, so i restarts at 1 after a cut.
// The final character is held back and becomes the last token. A second pass then builds
// wordFirstToken, the token number for each word, which SplitWords corrects when it joins words;
// so this must run before SplitWords.
void TokenizeSentenceText(SycProcess* process, PStr* t, F2sContext* context, FILE* traceFile) {
  for (TokenRec& token : context->tokens) token.text[0] = 0;
  std::memset(context->tokenMarks, 0, sizeof context->tokenMarks);
  context->lastToken = -1;
  Tokenizer z{process, context, t};
  const uint8_t last = t[0] > 0 ? t[t[0]] : 0;
  if (t[0] > 1) --t[0];
  for (int i = 1; i <= t[0];) {
    const uint8_t c = t[i];
    // The apostrophe or hyphen stays with the text before it: "l'ami" gives "l'" and "ami".
    if (c == '\'' || c == '-' || c == '_') {
      z.cut(i, i);
      i = 1;
    } else if (c == '\n' || c == '\r' || c == ' ') {
      if (i > 1) {
        z.cut(i - 1, i);
        i = 1;
      } else {
        PStrDelete(t, 1, 1);
      }
    } else if (c == F2S_KEPT_APOSTROPHE) {
      t[i++] = '\'';
    } else if (c == F2S_MARK) {
      // At the head of T the mark belongs to the token before and raises its count; with no token
      // yet it is just dropped. Behind text it ends that token with a count of 1, so "ab" and two
      // marks give one token with count 2.
      if (i == 1) {
        if (context->lastToken >= 0) ++context->tokenMarks[context->lastToken];
        PStrDelete(t, 1, 1);
      } else {
        z.cut(i - 1, i);
        context->tokenMarks[context->lastToken] = 1;
        i = 1;
      }
    } else if (c == '/') {
      if (i > 1) {
        // The single-token forms "s/", "n/ " and "v/ ", as in Splitter::slash; otherwise the text
        // and the slash are two tokens, like the word and its "baroblik".
        if (i == 2 && (t[1] == 's' || ((t[1] == 'n' || t[1] == 'v') && PChar(t, 3) == ' '))) {
          z.cut(2, 2);
        } else {
          z.cut(i - 1, i - 1);
          z.add_char('/');
          PStrDelete(t, 1, 1);
        }
      } else {
        z.add_char('/');
        PStrDelete(t, 1, 1);
      }
      i = 1;
    } else if (InSet(context, c, kSetPunctuationWord)) {
      if (i > 1) z.cut(i - 1, i - 1);
      z.add_char(c);
      PStrDelete(t, 1, 1);
      i = 1;
    } else {
      ++i;
    }
  }
  if (t[0] > 0) z.cut(t[0], t[0]);
  if (last != 0) z.add_char(last);
  context->tokenWordCount = 0;
  for (int token = 0; token <= context->lastToken; ++token) {
    PStr* text = context->tokens[token].text;
    for (int p = 1; p <= text[0];) {
      if (text[p] != F2S_MORE_WORD) {
        ++p;
        continue;
      }
      PStrDelete(text, p, 1);
      // A token holding one such character inside stands for two words, so its number is entered
      // twice, here and again after the loop. One at the very start of a token adds no entry.
      if (p > 1 && context->tokenWordCount < F2S_WORDS) {
        context->wordFirstToken[context->tokenWordCount++] = static_cast<uint8_t>(token);
      }
    }
    if (context->tokenWordCount < F2S_WORDS) context->wordFirstToken[context->tokenWordCount++] = static_cast<uint8_t>(token);
    zero_ended(text, sizeof context->tokens[token].text);
  }
  if (traceFile != nullptr) {
    for (int token = 0; token <= context->lastToken; ++token) {
      char text[64];
      PStrToC(context->tokens[token].text, text, sizeof text);
      std::fprintf(traceFile, "%s ", text);
    }
    std::fprintf(traceFile, "\n");
  }
}

// A mark takes a blank or line end right behind it along, so no stray separator stays. p doesn't
// advance after a deletion, because the next character has moved into its place.
void RemoveGlue(PStr* s) {
  for (int p = 1; p <= s[0];) {
    if (s[p] == F2S_GLUE) {
      PStrDelete(s, p, 1);
    } else if (s[p] == F2S_MARK) {
      const uint8_t next = PChar(s, p + 1);
      PStrDelete(s, p, next == ' ' || next == '\n' || next == '\r' ? 2 : 1);
    } else {
      ++p;
    }
  }
}

// Needs the token list of TokenizeSentenceText to be complete, since a joined compound also
// shortens wordFirstToken.
void SplitWords(SycProcess* process, F2sContext* context) { Splitter(process, context).run(); }

// Compares words w - 1 and w exactly with the table, which ends at a null first. On false, out is
// left untouched.
bool JoinCompound(int w, PStr* out, const F2sContext* context) {
  if (w < 1 || w >= F2S_WORDS) return false;
  char first[F2S_PSTR_SIZE], second[F2S_PSTR_SIZE];
  PStrToC(context->words[w - 1].text, first, sizeof first);
  PStrToC(context->words[w].text, second, sizeof second);
  for (const F2sWordPair* p = f2s_compounds(set_n(context->task->engine)); p->first != nullptr; ++p) {
    if (std::strcmp(p->first, first) == 0 && std::strcmp(p->second, second) == 0) {
      PStrFromC(out, F2S_PSTR_SIZE, p->joined);
      return true;
    }
  }
  return false;
}

// Takes the capital flags from words that stand beside a word without lowercase, so that a
// headline is not read as a row of initials. It works in two passes: clearing at once would make
// the last word of a run see a neighbour already cleared and keep its flags.
void ClearCapitalRuns(F2sContext* context) {
  const int n = context->wordCount;
  bool marked[F2S_WORDS] = {};
  auto allCaps = [&](int w) { return w >= 0 && w < n && (context->words[w].flags & 0x20) != 0; };
  for (int w = 0; w < n; ++w) {
    if ((context->words[w].flags & 0xE0) == 0) continue;
    marked[w] = allCaps(w - 1) || allCaps(w + 1);
  }
  for (int w = 0; w < n; ++w) {
    if (marked[w]) context->words[w].flags &= static_cast<uint16_t>(~0xE0u);
  }
}

void FixWordsInContext(SycProcess* process, F2sContext* context) {
  const int n = context->wordCount;
  const bool setN = set_n(process);
  F2sWord* words = context->words;
  for (int w = 0; w < n; ++w) {
    F2sWord& word = words[w];
    const PStr* next = w + 1 < n ? words[w + 1].text : nullptr;
    const PStr* previous = w > 0 ? words[w - 1].text : nullptr;
    // bien que after a verb of knowing, loving, believing, wanting
    if (w > 0 && w < n - 1 && text_is(word.text, "bien") && text_in(next, {"que", "kiy"})) {
      bool verb = false;
      for (const char* v : {"sav", "sais", "sait", "aim", "croi", "croy", "veut", "voul", "veux", "veulen", "voudr",
                            "veuill", "fallai", "faudra"}) {
        verb = verb || text_starts(previous, v);
      }
      // "je sais bien que" passes with fewer than three words before "bien"; in "mais je sais bien
      // que" the word three back, "mais", must be in the list.
      if (verb && (w < 3 || text_in(words[w - 3].text, {"mais", "et", "ou", "pourtant", "puis", "cependant", "donc",
                                                         "que", "or", "kiy", "mlle", "mhha", "mme", "mmes", "mlles",
                                                         "mmhha", "mon", "car", "ton", "son", "ma", "ta", "sa",
                                                         "notre", "votre", "leur", "le", "la", "liy", "les", "ce",
                                                         "cet", "cette", "ces"}))) {
        set_text(word, "bixwz");
      }
    }
    // Only an x between two number words is the multiplication sign, as in "3 x 4".
    if (previous != nullptr && next != nullptr && text_is(word.text, "x") && previous[0] > 0 && next[0] > 0 &&
        AllDigits(previous) && AllDigits(next)) {
      set_text(word, "multipli\x82par");
    }
    // The accents are folded away in this mode, so the context has to tell "où" from "ou", or
    // "dés" from "des".
    if (setN) {
      if (next != nullptr && text_is(word.text, "ou") &&
          (text_in(next, {"sil", "sils"}) || (text_is(next, "non") && (words[w + 1].flags & 0x08) == 0))) {
        set_text(word, "o\x81");
      }
      // A sentence of just one word and a final colon, such as "resume:", is taken as a heading
      // and gets its accents back.
      if (n == 2 && text_is(words[1].text, "::")) {
        if (text_is(word.text, "tel")) set_text(word, "t\x89l");
        if (text_is(word.text, "ex")) set_text(word, "\x89x");
        if (text_is(word.text, "signe")) set_text(word, "sign\x89");
        if (text_is(word.text, "resume")) set_text(word, "resum\x89");
      }
      if (text_is(word.text, "des") && w + 3 < n && text_is(words[w + 2].text, "heures") &&
          text_in(words[w + 3].text, {"que", "kiy"})) {
        set_text(word, "d\x82s");
        word.category = 54;
      }
    }
    // Words marked already are left out, so the pair isn't inserted twice. An all-consonant word
    // of two letters or more is spelled, and with full typography also one whose capitals start
    // after the first character.
    if (!spelled(word.text) && !text_ends(word.text, "hha")) {
      const bool consonants = word.text[0] >= 2 && AllConsonantLetters(word.text, context);
      const bool capitals = !setN && (word.flags & 0xC0) == 0x80 && PChar(word.text, 2) != '\'';
      if (consonants || capitals) put_spell_mark(process, word);
    }
    // An opening "A" before a word in "qu" becomes the preposition "à", as in "A qui".
    if (w == 0 && next != nullptr && (word.flags & 0x40) && text_is(word.text, setN ? "a" : "zxo") &&
        text_starts(next, "qu")) {
      set_text(word, "\x85");
      word.category = 57;
    }
    // Reads a lone V or X as a numeral after a capitalised name, as in "Henri V", unless the next
    // word is in capitals too. at skips the two spelling marks, so the length equals at when one
    // letter remains.
    if (w > 0 && (word.flags & 0xC0) != 0 && words[w - 1].text[0] > 1 && (words[w - 1].flags & 0xE0) == 0x40 &&
        !(next != nullptr && (words[w + 1].flags & 0x60) == 0x60)) {
      const int at = spelled(word.text) ? 3 : 1;
      if (word.text[0] == at) {
        if (word.text[at] == 'v') set_text(word, "cinkk");
        if (word.text[at] == 'x') set_text(word, "diss");
      }
    }
    if (text_in(word.text, {"dizi\x8Ame", "premiaire", "premi\x82r", "cinki\x8Ame", "dessambre"})) {
      // Clears the low seven bits: the liaison code, the hyphen flags and the 0x40 and 0x20
      // capital flags.
      word.flags &= static_cast<uint16_t>(~0x7Fu);
    }
    if (next != nullptr && AllDigits(word.text) && word.text[0] > 0) {
      // The literal is split because a hex escape takes in every hex digit that follows: "\x80e"
      // would be read as one number.
      if (text_is(next, "ns")) set_text(words[w + 1], "nano\x80" "egondes");
      if (text_is(next, "mo")) set_text(words[w + 1], "m\x82gaoctets");
    }
  }
}

void NormaliseWordLetters(SycProcess* process, F2sWord* word) {
  PStr* t = word->text;
  if (text_is(t, "&")) set_text(*word, "et");
  for (int i = 1; i <= t[0]; ++i) {
    const uint8_t c = t[i];
    // Keeps the g hard before i and e: "ghetto" becomes "guetto".
    if (c == 'g' && PChar(t, i + 1) == 'h' && (PChar(t, i + 2) == 'i' || PChar(t, i + 2) == 'e')) t[i + 1] = 'u';
    switch (c) {
      case 0x87: t[i] = 0x80; break;
      case 0x8D: case 0xA1: t[i] = 'i'; break;
      case 0x91: t[i] = 0x82; break;
      case 0x95: case 0xA2: t[i] = 'o'; break;
      case 0xA3: t[i] = 'u'; break;
      // One character becomes the two letters "gn"; t[0] grows with the insertion, and the loop
      // then passes over the new n without changing it.
      case 0xA4: {
        t[i] = 'g';
        const PStr n[2] = {1, 'n'};
        PStrInsert(process, n, t, i + 1, kMaxWordText);
        break;
      }
      case 0xC8: {
        t[i] = 'o';
        const PStr e[2] = {1, 'e'};
        PStrInsert(process, e, t, i + 1, kMaxWordText);
        break;
      }
      default: break;
    }
  }
}

// Writes the code of the last letter into the low three bits and keeps the other flags: "petit"
// gets 3, and an ending not in the table gets 0. FixWordForms tests these bits, so it must come
// after this.
void SetLiaisonCode(F2sWord* word) {
  static constexpr struct {
    char letter;
    uint16_t code;
  } kCodes[] = {{'s', 1}, {'x', 1}, {'z', 2}, {'d', 3}, {'t', 3}, {'n', 4}, {'r', 5}, {'g', 6}, {'p', 7}};
  const uint8_t last = word->text[0] > 0 ? PStrLast(word->text) : 0;
  uint16_t code = 0;
  for (const auto& c : kCodes) {
    if (last == static_cast<uint8_t>(c.letter)) code = c.code;
  }
  word->flags = static_cast<uint16_t>((word->flags & ~7u) | code);
}

// Looks only at words of three characters or more that begin with two consonants; with full
// typography they must also be all capitals (0xE0). "train" passes through "tr" and a vowel, while
// "sncf" is marked, since "sn" is followed by a consonant.
void MarkUnpronounceable(SycProcess* process, F2sWord* word, const F2sContext* context) {
  const PStr* t = word->text;
  const bool setN = set_n(context->task->engine);
  if (spelled(t) || t[0] <= 2 || (!setN && (word->flags & 0xE0) != 0xE0)) return;
  auto consonant = [&](int p) { return InSet(context, PChar(t, p), kSetConsonantLetters); };
  if (!consonant(1) || !consonant(2)) return;
  const bool vowel_third = InSet(context, t[3], kSetVowelLetters);
  if ((t[2] == 'h' && vowel_third) || (setN && digit(t[1])) || starts_with_one(t, kThreeLetterOnsets) ||
      (starts_with_one(t, kTwoLetterOnsets) && vowel_third)) {
    return;
  }
  put_spell_mark(process, *word);
}

void FixWordForms(SycProcess* process, F2sContext* context, int w) {
  F2sWord& word = context->words[w];
  const bool setN = set_n(process);
  const int n = context->wordCount;
  const F2sWord* next = w + 1 < n ? &context->words[w + 1] : nullptr;
  PStr* t = word.text;
  // Before an inverted "je" the final vowel becomes è, as in "aimé-je". This reads the next word
  // as "je", so word w must be handled before w + 1, whose own turn makes it "xje".
  if (t[0] >= 2 && PStrLast(t) == (setN ? 'e' : 0x82) && InSet(context, t[t[0] - 1], kSetConsonantLetters) &&
      next != nullptr && text_is(next->text, "je") && (next->flags & 0x10)) {
    t[t[0]] = 0x8A;
    word.category = 5;
  }
  // 0x4B is the initial capital 0x40, the hyphen after the word 0x08 and the liaison code 3 of the
  // final t, so this is "St-" before a name. The next line keeps 0x0B, the same without the
  // capital.
  if (spelled(t) && t[0] == 4 && t[3] == 's' && t[4] == 't' && (word.flags & 0x4B) == 0x4B) set_text(word, "saint");
  if (text_is(t, "saint") && (word.flags & 0x4B) == 0x4B) word.flags = 0x0B;
  if (word.flags & 0x10) {
    if (text_is(t, "je")) set_text(word, "xje");
    if (text_is(t, "ce")) set_text(word, "xce");
  }
  // 0x11 joins "bis" to the word before it (0x10) with the liaison code 1 of its s.
  if (next != nullptr && text_is(next->text, "bis") && (word.flags & 0x20)) context->words[w + 1].flags = 0x11;
  if (!setN) {
    // Without a capital this is the cloth and not the first name.
    if (text_is(t, "jean") && !(word.flags & 0x40)) set_text(word, "djinn");
    if ((word.flags & 0xE0) == 0xE0) {
      char key[F2S_PSTR_SIZE];
      PStrToC(t, key, sizeof key);
      if (const char* accented = f2s_replacement(f2s_accented_words(), key)) set_text(word, accented);
    }
  }
}

// Closes the gaps left by emptied words and keeps the per-word arrays in step with them. The last
// word is never removed, even when empty, as both loops stop before it.
void RemoveEmptyWords(F2sContext* context) {
  for (int w = 0; w < context->wordCount - 1; ++w) {
    if (context->words[w].text[0] != 0) continue;
    int e = w;
    while (e < context->wordCount - 1 && context->words[e].text[0] == 0) ++e;
    const int gone = e - w;
    for (int j = w; j < e; ++j) context->words[j].lex.reset();
    for (int j = w; j + gone < context->wordCount; ++j) {
      F2sWord& to = context->words[j];
      F2sWord& from = context->words[j + gone];
      PStrCopy(to.text, from.text);
      // lex is moved, not copied, and the slots freed at the end are reset after the shift.
      to.lex = std::move(from.lex);
      to.category = from.category;
      to.flags = from.flags;
      to.syllables = from.syllables;
      to.itemMarks = from.itemMarks;
      context->wordMarks[j] = context->wordMarks[j + gone];
      context->wordHlp[j] = context->wordHlp[j + gone];
    }
    context->wordCount -= gone;
    for (int j = context->wordCount; j < context->wordCount + gone && j < F2S_WORDS; ++j) {
      context->words[j].lex.reset();
      context->words[j].text[0] = 0;
    }
    // The token map loses the same places: with 5 entries, w = 1 and 2 words gone, entries 3 and 4
    // move to 1 and 2 and the count becomes 3. The bounds cover a map shorter than the word list.
    const int entries = context->tokenWordCount;
    if (w < entries) {
      const int moved = std::max(entries - w - gone, 0);
      std::memmove(&context->wordFirstToken[w], &context->wordFirstToken[std::min(w + gone, entries)],
                   static_cast<size_t>(moved));
      context->tokenWordCount = std::max(entries - gone, w);
    }
  }
}
