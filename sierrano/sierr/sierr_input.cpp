// Gathering a Spanish sentence: words, punctuation and given words from
// the pre-processor's items, separators and pre-analysed words, with the
// limits that force a sentence's end.
#include <cstring>

#include "global/appl/except.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "sierrano/sierr/sierr_module.h"

namespace sierr {
namespace {

// Collects the text of a sentence in the SierrContext and hands it to the analysis when the
// sentence ends. Word items pass through a reader that fills an ItemText, which take_text appends;
// separators are read straight into the text, and pre-analysed items go in through
// sierr_append_text. Closing punctuation or a length limit leads to sierr_flush_sentence, which
// analyses the text, starts the output and empties the buffers. Given phones gather in the
// analysis lists alongside the text, so both must be filled and cleared together.
constexpr unsigned char kGroup = 200;
constexpr unsigned char kGivenOpen = 201;
constexpr unsigned char kGivenClose = 202;
constexpr int kPreprocMax = 712;     // bytes of a pre-analysed item that are read
constexpr int kCategoryMax = 15;     // longer category names match no name
constexpr int kGroupTextMax = 512;

// One item's text on its way into the sentence.
struct ItemText {
  // Holds no terminator until the first add; take_text therefore goes by n. Text beyond
  // kWordBufferMax - 1 bytes is cut.
  char s[kWordBufferMax];
  int n = 0;
  bool punctuation = false;
  bool blank_after = false;

  void add(const char* text, size_t length) {
    for (size_t i = 0; i < length && n < kWordBufferMax - 1; ++i) s[n++] = text[i];
    s[n] = '\0';
  }
  void add(char c) { add(&c, 1); }
  // A text converted from Windows-1252 to code page 437.
  void add_converted(const char* text) {
    char converted[kWordBufferMax];
    std::strncpy(converted, text, sizeof converted - 1);
    converted[sizeof converted - 1] = '\0';
    // The conversion works in place, so it is done on a copy and the caller's string stays as it
    // was.
    ucs_cp1252_to_cp437(converted);
    add(converted, std::strlen(converted));
  }
  // The group of one given word: 200 201 word 202 200.
  void add_given(const char* word) {
    // The marker bytes are added unconverted: in Windows-1252 the values 200 to 202 are accented
    // capitals, which the conversion would change.
    add(static_cast<char>(kGroup));
    add(static_cast<char>(kGivenOpen));
    add_converted(word);
    add(static_cast<char>(kGivenClose));
    add(static_cast<char>(kGroup));
  }
};

bool ends_sentence(char c) { return c == '.' || c == '!' || c == ';' || c == '?'; }

// Ends the task's output with kFinSentence but leaves the gathered text as it is. Callers return
// right after it without appending.
void fail(SierrContext& c, int line, const char* message) {
  sierr_message(c, SYC_LVL_PERTE, line, "%s", message);
  SycPutFin(c.task, kFinSentence);
}

// Checks no limit itself: the caller must have made sure that text_length + n stays within
// kTextMax. The terminator then still fits, as the buffer has one byte more. Zero bytes in the
// text are copied like others, so text_length, not strlen, gives its length.
void append_raw(SierrContext& c, const char* text, int n) {
  std::memcpy(c.text + c.text_length, text, static_cast<size_t>(n));
  c.text_length += n;
  c.text[c.text_length] = '\0';
}

void force_end(SierrContext& c) {
  // When the two bytes no longer fit, the sentence is flushed without them.
  if (c.text_length + 2 <= kTextMax) append_raw(c, " .", 2);
  sierr_flush_sentence(c);
}

// Appends an item's text; ends the sentence at its final punctuation or at
// a limit.
void take_text(SierrContext& c, const ItemText& t, int item_length) {
  const int n = t.n + (t.blank_after ? 1 : 0);
  // Tested before anything is copied, with the added blank counted, so an item goes in whole or
  // not at all.
  if (c.text_length + n > kTextMax) {
    sierr_message(c, SYC_LVL_PERTE, __LINE__,
                  "ERREUR : l'item lu depasse la longueur maximale fixee pour une phrase, lng = %d\n", item_length);
    SycPutFin(c.task, kFinSentence);
    return;
  }
  append_raw(c, t.s, t.n);
  if (t.blank_after) append_raw(c, " ", 1);
  if (!t.punctuation) ++c.word_count;
  // The item is already in the text when the ends are tested, and one flush at most follows. A
  // text of 920 bytes that takes a word of 5 reaches 925 and is ended by the 924-byte limit; short
  // words are stopped at the 70th instead.
  if (t.punctuation && t.n > 0 && ends_sentence(t.s[t.n - 1])) {
    sierr_flush_sentence(c);
  } else if (c.text_length >= kBytesBeforeForcedEnd) {
    sierr_message(c, SYC_LVL_ATTENTION, __LINE__,
                  "sierr : phrase trop longue (sans doute due a une absence de ponctuation. On force une fin de "
                  "phrase\n");
    force_end(c);
  } else if (c.word_count >= kWordsBeforeForcedEnd) {
    sierr_message(c, SYC_LVL_ATTENTION, __LINE__,
                  "sierr : trop de mot dans une phrase sans doute due a une absence de ponctuation. On force une "
                  "fin de phrase\n");
    force_end(c);
  }
}

bool read_word_item(SierrContext& c, SycItem& item, ItemText* t) {
  const int length = SycItemSize(item);
  if (length >= kWordItemMax) {
    fail(c, __LINE__, "ERREUR : item trop long ! \n");
    SycRelease(c.task, &item);
    return false;
  }
  char buffer[kWordItemMax + 1] = {};
  const int read = SycRead(c.task, buffer, length);
  if (read < 0 || read != length) {
    fail(c, __LINE__, "ERREUR SycRead\n");
    return false;
  }
  // The bytes read, each converted (the payload keeps its terminator).
  char converted[kWordItemMax + 1] = {};
  std::memcpy(converted, buffer, static_cast<size_t>(read));
  // The payload may hold several strings, so each is converted in turn up to its zero byte. For
  // "a", 0, "b", 0 the index goes 0, 2, 4 and stops; the spare zero byte of the buffer ends a last
  // string that has none.
  for (int i = 0; i < read; i += static_cast<int>(std::strlen(converted + i)) + 1) ucs_cp1252_to_cp437(converted + i);
  t->add(converted, static_cast<size_t>(read));
  return true;
}

bool read_helper_item(SierrContext& c, SycItem& item, ItemText* t) {
  LngHlpRecord record;
  // Zeroed first, because a short item fills only the start of the record.
  std::memset(&record, 0, sizeof record);
  const int length = SycItemSize(item);
  const int want = length < LNG_HLP_RECORD_SIZE ? length : LNG_HLP_RECORD_SIZE;
  const int read = want > 0 ? SycRead(c.task, &record, want) : 0;
  if (read < 0 || read != want) {
    fail(c, __LINE__, "ERREUR SycRead\n");
    return false;
  }
  SycRelease(c.task, &item);
  const int used = read > LNG_HLP_HEADER_SIZE ? read - LNG_HLP_HEADER_SIZE : 0;
  const char* word = hlp_field(record, HLP_WORD, used);
  const char* xsc = hlp_field(record, HLP_XSC, used);
  const char* punct = hlp_field(record, HLP_PUNCT, used);
  // Phones count only when there is a word to carry them. A word alone is plain text, and a null
  // word makes the item punctuation. The given group needs no blank, as it closes with its own
  // marker.
  if (xsc != nullptr && xsc[0] != '\0' && word != nullptr && word[0] != '\0') {
    sierr_parse_phonetics(c.analysis, xsc, kClassText);
    t->add_given(word);
  } else if (word != nullptr) {
    t->add_converted(word);
    t->blank_after = true;
  } else {
    if (punct != nullptr) t->add_converted(punct);
    t->punctuation = true;
    t->blank_after = true;
  }
  return true;
}

bool read_exception_item(SierrContext& c, SycItem& item, ItemText* t) {
  // The item is kept while its strings are in use and released only after they have been parsed or
  // copied.
  if (SycKeep(c.task, &item) < 0) {
    fail(c, __LINE__, "ERREUR SycKeep\n");
    return false;
  }
  const char* phon = exc_item_phon(item);
  const char* word = exc_item_word(item);
  const char* replacement = exc_item_text(item);
  if (phon[0] != '\0' && word[0] != '\0') {
    sierr_parse_phonetics(c.analysis, phon, kClassText);
    t->add_given(word);
  } else if (replacement[0] != '\0') {
    t->add(replacement, std::strlen(replacement));
  }
  SycRelease(c.task, &item);
  return true;
}

// A string of a pre-analysed payload at a signed byte offset: null when
// absent (0); *bad when the offset lies outside the payload or no NUL ends
// the string inside it.
const char* preproc_field(const char* payload, int size, int offset_at, bool* bad) {
  // Read as signed, so a byte above 127 turns negative and is refused: 0xFF becomes -1. Fields can
  // start at offsets 1 to 127 only.
  const int offset = static_cast<signed char>(payload[offset_at]);
  if (offset == 0) return nullptr;
  if (offset < 0 || offset >= size || std::memchr(payload + offset, '\0', static_cast<size_t>(size - offset)) == nullptr) {
    *bad = true;
    return nullptr;
  }
  return payload + offset;
}

}  // namespace

void sierr_add_word(SierrContext& c, SycItem item) {
  ItemText t;
  bool ok = false;
  if (item.kind == SYC_PTM_WORD) {
    ok = read_word_item(c, item, &t);
  } else if (item.kind == SYC_SPA_HLP) {
    ok = read_helper_item(c, item, &t);
  } else {
    ok = read_exception_item(c, item, &t);
  }
  // A reader that returned false has already reported the failure and ended the output, so nothing
  // is appended.
  if (ok) take_text(c, t, SycItemSize(item));
}

void sierr_add_separator(SierrContext& c, SycItem item) {
  const int n = SycItemSize(item);
  if (c.text_length + n > kTextMax) {
    sierr_message(c, SYC_LVL_PERTE, __LINE__,
                  "ERREUR : l'item lu depasse la longueur maximale fixee pour une phrase, lng = %d\n", n);
    SycPutFin(c.task, kFinSentence);
    return;
  }
  // The bytes land directly behind the text, but text_length moves only after a full read, so a
  // failed one adds nothing.
  const int read = n > 0 ? SycRead(c.task, c.text + c.text_length, n) : 0;
  if (read < 0 || read != n) {
    fail(c, __LINE__, "ERREUR SycRead\n");
    return;
  }
  c.text_length += read;
  c.text[c.text_length] = '\0';
  // The mark is looked for in the last byte but one, since a further byte follows it in the
  // payload: ". " ends the sentence, a lone "." does not.
  if (read >= 2 && ends_sentence(c.text[c.text_length - 2])) {
    sierr_flush_sentence(c);
  } else if (c.text_length >= kSeparatorBytesBeforeEnd) {
    force_end(c);
  }
}

void sierr_add_preproc(SierrContext& c, SycItem item) {
  char payload[kPreprocMax + 1] = {};
  const int length = SycItemSize(item);
  const int want = length < kPreprocMax ? length : kPreprocMax;
  const int read = want > 0 ? SycRead(c.task, payload, want) : 0;
  if (read < 0 || read != want) {
    fail(c, __LINE__, "ERREUR SycRead\n");
    return;
  }
  SycRelease(c.task, &item);
  // The four offset bytes stand at 7, 9, 11 and 13, so at least 14 bytes are needed. Once bad is
  // set, the remaining fields are not looked up.
  bool bad = read < 14;
  const char* word = bad ? nullptr : preproc_field(payload, read, 7, &bad);
  const char* phon = bad ? nullptr : preproc_field(payload, read, 9, &bad);
  const char* alternative = bad ? nullptr : preproc_field(payload, read, 11, &bad);
  const char* category = bad ? nullptr : preproc_field(payload, read, 13, &bad);
  if (bad) {
    sierr_message(c, SYC_LVL_ATTENTION, __LINE__, "sierr : item SYC_PREPROC incorrect (ignore), lng = %d\n", length);
    return;
  }
  // A name that is too long becomes empty, for which sierr_tag_code returns kClassText.
  const char* name = category != nullptr && std::strlen(category) <= kCategoryMax ? category : "";
  if (std::strcmp(name, "PNC") == 0 || std::strcmp(name, "EMP") == 0) return;
  if (phon == nullptr && alternative == nullptr) return;
  const char* text = alternative != nullptr ? alternative : (word != nullptr ? word : "");
  char group[kGroupTextMax];
  group[0] = static_cast<char>(kGroup);
  group[1] = ' ';
  size_t n = std::strlen(text);
  // Two bytes before the text, two after it and the terminator make five, so 507 bytes of text
  // fill the 512 exactly.
  if (n > kGroupTextMax - 5) n = kGroupTextMax - 5;
  std::memcpy(group + 2, text, n);
  group[n + 2] = static_cast<char>(kGroup);
  group[n + 3] = ' ';
  group[n + 4] = '\0';
  if (phon != nullptr) {
    if (c.text_length + static_cast<int>(n) + 4 > kTextMax) {
      fail(c, __LINE__, "ERROR: Longitud M\xE1xima Excedida");
      return;
    }
    c.preanalysed = true;
    // The form is parsed with the class of the category; class 0 in the next call then only frames
    // the words, as their classes are already in the presets.
    sierr_parse_phonetics(c.analysis, phon, sierr_tag_code(name));
    sierr_append_text(c.text, &c.text_length, group, 0, c.analysis);
  } else {
    c.preanalysed = true;
    sierr_append_text(c.text, &c.text_length, group, sierr_tag_code(name), c.analysis);
  }
  ++c.word_count;  // the group is a word of the sentence: a closing item analyses it
}

void sierr_clear_sentence(SierrContext& c) {
  c.word_count = 0;
  c.text_length = 0;
  c.text[0] = '\0';
  c.copy[0] = '\0';
  // Given phones are matched to words by order alone, so any left over would go to words of the
  // next sentence.
  c.analysis.exceptions.clear();
  c.analysis.presets.clear();
}

void sierr_flush_sentence(SierrContext& c) {
  int length = 0;
  for (int i = 0; i < c.text_length; ++i) {
    const char b = c.text[i];
    // Zero bytes between items become blanks: "hola", 0, "mundo.", 0 is 12 bytes long and, less
    // the last one, reaches the analysis as "hola mundo." with length 11.
    if (b == '\0' || b == '\'') {
      c.copy[length++] = ' ';
      c.text[i] = '\0';
    } else {
      c.copy[length++] = b;
    }
  }
  if (length > 0) --length;  // the trailing blank or terminator
  c.copy[length] = '\0';
  c.word_count = 0;
  c.word_counter = 0;
  c.mark_index = 0;
  c.analysis.truncated = false;
  sierr_analyse_text(c.analysis, c.copy, length, c.sentence_counter++);
  if (c.analysis.truncated) {
    sierr_message(c, SYC_LVL_ATTENTION, __LINE__, "sierr : phrase trop longue pour l'analyse, la fin est perdue\n");
  }
  // The output position must be back at the start before sierr_emit_phones sends the first batch.
  c.out_pos = 0;
  c.output_pending = true;
  sierr_emit_phones(c);
  c.copy[0] = '\0';
  c.text_length = 0;
  c.text[0] = '\0';
  // Cleared only now, because the analysis above still needs the given phones and classes of this
  // sentence.
  c.analysis.exceptions.clear();
  c.analysis.presets.clear();
}

}  // namespace sierr
