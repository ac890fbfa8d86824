// Reading the input of file2sp: items into the input text (helper records,
// text and exception items as characters, every other item queued at its
// place behind a mark), and cutting the text into sentences.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/bounded.h"
#include "global/appl/except.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "seilune/file2sp/f2s_context.h"

// Both tables are indexed by an unsigned byte. A 0 in the first one makes f2s_to_cp437 go on to
// its fallbacks.
extern const unsigned char ucs_table_cp1252_to_cp437[256];
extern const unsigned char ucs_table_unaccent[256];

namespace {

constexpr int kSetPunctuation = 15;  // punctuation marks
constexpr int kSetCapitals = 16;     // characters that start a sentence
constexpr int kSetSeparators = 17;   // characters that end a word
constexpr int kSetUpper = 20;        // capital letters
constexpr int kSetLetters = 25;      // letters
constexpr int kSetAfterComma = 26;   // what may follow a comma or colon glued to a letter

// The input filter: 0 drops the byte.
constexpr bool kept_byte(unsigned c) {
  // Tab and the line breaks pass, and so does 0x1A, which F2sGetChar turns into a segment item.
  if (c <= 0x08 || (c >= 0x0E && c <= 0x19) || (c >= 0x1B && c <= 0x1F)) return false;
  if (c == 0x23 || c == 0x40 || c == 0x5E || c == 0x60 || c == 0x7E || c == 0x7F) return false;
  // 0xCE is left out of the dropped ranges because queue_item writes it into the text as the mark
  // of a queued group.
  if ((c >= 0x9D && c <= 0x9F) || (c >= 0xB0 && c <= 0xCD) || (c >= 0xCF && c <= 0xDF)) return false;
  // Dropping 0xFE keeps input characters distinct from F2S_OUTSIDE, the value PChar gives for a
  // position outside the string.
  return c != 0xE6 && c != 0xFE && c != 0xFF;
}

bool textual(int16_t kind) {
  // SYC_NOP counts as textual because an idle curItem means that nothing has stopped the reading.
  return kind == SYC_TXT || kind == SYC_FRA_HLP || kind == SYC_PTM_WORD || kind == SYC_PTM_SEPR ||
         kind == SYC_EXCEPT || kind == SYC_NOP;
}

bool ends_reading(const SycItem& item) {
  switch (item.kind) {
    case SYC_FIN:
    case SYC_FLUSH:
    case SYC_NIP:
    case SYC_NIP_F2S:
    case SYC_VOX: return true;
    // The segment type is in the upper 16 bits of the value. Types below SYC_SGM_PHR do not stop
    // the reading and are sent or queued like other items.
    case SYC_SGM: return ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR;
    default: return false;
  }
}

bool is_blank_or_newline(uint8_t c) { return c == ' ' || c == '\n'; }
bool strong_mark(uint8_t c) { return c != 0 && std::strchr(";?!()[]\"", c) != nullptr ? true : c == 0xA8 || c == 0xA9; }
bool punctuation_mark(uint8_t c) {
  return (c != 0 && std::strchr(".,;:?!()[]\"", c) != nullptr) || c == 0xA8 || c == 0xA9;
}
// Unlike punctuation_mark this leaves out the double quote, so a quote right after a mark does not
// by itself make F2sIsSentenceEnd extend the sentence.
bool mark_follower(uint8_t c) { return (c != 0 && std::strchr(".,;:?!()[]", c) != nullptr) || c == 0xA8 || c == 0xA9; }

// The refill's write area.
struct RawWriter {
  char* at;
  int room;
  bool wrote = false;  // something (text or a mark) was written in this refill

  // Counts n bytes already read into the area.
  void advance(int n) {
    // The bytes are already in place, written by SycRead at the pointer at; only the position and
    // the room change.
    n = std::min(n, room);
    at += n;
    room -= n;
    wrote = wrote || n > 0;
  }
  void put(const char* text, int n) {
    n = std::min(n, room);
    std::memcpy(at, text, static_cast<size_t>(n));
    at += n;
    room -= n;
    wrote = true;
  }
};

// Gives an item back and leaves its slot idle.
void let_go(SycTask* task, SycItem& item) {
  SycRelease(task, &item);
  item = SycItemMake(SYC_NOP, 0);
}

// Queues an item met while text is pending: a new group behind a new mark
// when nothing was written yet in this refill, else in the current group.
bool queue_item(F2sContext* context, RawWriter& out, SycItem item) {
  if (!out.wrote) {
    // The room for the mark is tested before the group is pushed, and the mark is written only
    // after the push succeeded, so a new group and its mark come together.
    if (out.room < 3) return false;
    if (!UnknownItemQueuePushGroup(context->unknownItems.get(), item)) return false;
    out.put(" \xCE ", 3);
    return true;
  }
  return UnknownItemQueuePush(context->unknownItems.get(), item);
}

// A tag mark of the tagger at p: one or two slashes, digits, one hyphen;
// its length, 0 when there is none.
int tag_mark_at(const PStr* s, int p) {
  // "//12-" gives 5 and "/3" gives 2, while a slash without digits gives 0. PChar returns a value
  // that is neither slash, digit nor hyphen past the end, which stops the scan.
  int q = p;
  if (PChar(s, q) != '/') return 0;
  ++q;
  if (PChar(s, q) == '/') ++q;
  const int digits = q;
  while (PChar(s, q) >= '0' && PChar(s, q) <= '9') ++q;
  if (q == digits) return 0;
  if (PChar(s, q) == '-') ++q;
  return q - p;
}

// s without its tag marks (positions 1..last), blank-padded to last.
void without_tag_marks(const PStr* s, int last, PStr* out) {
  // out must not be s, since its length byte is reset before s is read. With last = 9, "a //2-bon"
  // becomes "a bon" and four blanks.
  out[0] = 0;
  for (int p = 1; p <= last && p <= s[0];) {
    const int n = tag_mark_at(s, p);
    if (n > 0) {
      p += n;
      continue;
    }
    out[++out[0]] = s[p++];
  }
  while (out[0] < last && out[0] < 255) out[++out[0]] = ' ';
}

}  // namespace

void f2s_to_cp437(const char* in, char* out, size_t cap) {
  size_t n = 0;
  auto put = [&](char c) {
    // The last byte of out is kept for the closing zero; characters beyond that are dropped.
    if (n + 1 < cap) out[n++] = c;
  };
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p != 0; ++p) {
    const unsigned char c = *p;
    // The direct table entry comes first, then the capitals and ligatures spelled out below, then
    // the unaccented form if the table has it. A character that fails all of these writes nothing.
    if (ucs_table_cp1252_to_cp437[c] != 0) {
      put(static_cast<char>(ucs_table_cp1252_to_cp437[c]));
    } else if (c == 0xC0 || c == 0xC2) {
      put('A');
    } else if (c == 0xC8 || c == 0xCA) {
      put('E');
    } else if (c == 0xD4) {
      put('O');
    } else if (c == 0x8C) {
      put('O');
      put('E');
    } else if (c == 0x9C) {
      put('o');
      put('e');
    } else if (ucs_table_unaccent[c] != c && ucs_table_cp1252_to_cp437[ucs_table_unaccent[c]] != 0) {
      put(static_cast<char>(ucs_table_cp1252_to_cp437[ucs_table_unaccent[c]]));
    }
  }
  if (cap > 0) out[n] = '\0';
}

void F2sResetInput(F2sContext* context) {
  context->rawPos = context->rawBuf;
  context->rawLeft = 0;
  // Starting above the paragraph thresholds makes F2sGetChar swallow blank lines and blanks before
  // the first character: the next newline makes 5, which equals neither 1, 2 nor 3.
  context->newlineRun = 4;
  context->blankRun = 0;
  context->phrCounter = context->grsCounter = 0;
  // Items still held are released before their slots are overwritten with idle ones.
  if (context->curItem.length < 0) SycRelease(context->task, &context->curItem);
  if (context->textItem.kind == SYC_TXT) SycRelease(context->task, &context->textItem);
  context->curItem = SycItemMake(SYC_NOP, 0);
  context->textItem = SycItemMake(SYC_NOP, 0);
  context->itemAfterSentence = context->endByItem = context->starved = 0;
  context->finSeen = 0;
  std::memset(context->rawBuf, 0, sizeof context->rawBuf);
}

void F2sClearTexts(F2sContext* context) {
  std::memset(context->inText, 0, sizeof context->inText);
  std::memset(context->sentence, 0, sizeof context->sentence);
  std::memset(context->sentenceText, 0, sizeof context->sentenceText);
  F2sResetInput(context);
}

int F2sSendOrHold(F2sContext* context, SycItem item) {
  // A SYC_YYY_HLP item starts the holding. Once one item is held, those after it are held too
  // while the list has room, whatever their kind, so that they do not overtake it.
  const bool hold = (context->heldCount >= 1 && context->heldCount < F2S_HELD) ||
                    (context->heldCount == 0 && item.kind == SYC_YYY_HLP);
  if (hold) {
    context->heldItems[context->heldCount++] = item;
    return 0;
  }
  return F2sPutItem(context->task, &item);
}

namespace {

// Step 5: a helper record as text.
void helper_text(F2sContext* context, RawWriter& out) {
  SycTask* task = context->task;
  // Past the last slot the same cells are used again, which keeps the index inside the array.
  const int slot = std::min(context->hlpCount, F2S_HLP_RECORDS - 1);
  cell* cells = context->hlpCells[slot];
  cell_clear(cells);
  yyy_hlp_read(task, &context->curItem, cells);
  // A number is given only when the record carries a field that the plain text cannot show, and
  // only while hlpCount is within F2S_HLP_NUMBERED.
  const bool numbered = context->hlpCount <= F2S_HLP_NUMBERED &&
                        (cell_pget(Lng_HLP_xsc, cells) != nullptr || cell_pget(Lng_HLP_tag, cells) != nullptr ||
                         cell_iget(Lng_HLP_ucase, cells) != 0);
  char text[300] = "";
  // The number written is the index of the cells: "//3-" in the text refers to hlpCells[3].
  if (numbered) kvx::bounded_appendf(text, sizeof text, "//%d-", context->hlpCount);
  auto converted = [&text](const char* field) {
    char buffer[260];
    f2s_to_cp437(field, buffer, sizeof buffer);
    kvx::bounded_append(text, sizeof text, buffer[0] != '\0' ? buffer : "-");
    kvx::bounded_append(text, sizeof text, " ");
  };
  if (const char* word = cell_pget(Lng_HLP_word, cells)) {
    // With an xsc field the word itself is not written; "bidon" holds its place behind the
    // numbered mark.
    converted(numbered && cell_pget(Lng_HLP_xsc, cells) != nullptr ? "bidon" : word);
  } else if (const char* punct = cell_pget(Lng_HLP_punct, cells)) {
    converted(punct);
  } else {
    // Without a word or a punctuation field the number mark is taken back as well, so no mark
    // stands alone in the text.
    text[0] = '\0';
  }
  if (numbered) {
    ++context->hlpCount;
  } else {
    // hlpCount has not moved, so the next record uses this slot again.
    cell_clear(cells);
  }
  let_go(task, context->curItem);
  out.put(text, static_cast<int>(std::strlen(text)));
}

// Refills rawBuf; false when reading must stop.
bool refill(SycProcess* process, F2sContext* context, int pending, int* result) {
  SycTask* task = context->task;
  RawWriter out{context->rawBuf, F2S_RAW_READ};
  int n = 0;
  // Returns true if text was read before the stop, so that F2sGetChar first hands out that text
  // and meets the item in curItem only afterwards.
  auto stop = [&](int r) {
    context->rawPos = context->rawBuf;
    context->rawLeft = static_cast<int>(out.at - context->rawBuf);
    *result = r;
    return context->rawLeft > 0;
  };
  while (n == 0) {
    // A text longer than one read is continued here before a new item is fetched. A read of 0 or
    // less ends it, and a negative one also leaves the loop as an error.
    if (context->textItem.kind == SYC_TXT) {
      const int r = SycRead(task, out.at, out.room);
      if (r <= 0) {
        context->textItem = SycItemMake(SYC_NOP, 0);
        if (r < 0) n = -1;
        continue;
      }
      out.advance(r);
      n = r;
      break;
    }
    context->curItem = SycGet(task);
    SycItem& item = context->curItem;
    if (item.kind == SYC_TXT || item.kind == SYC_PTM_WORD || item.kind == SYC_PTM_SEPR) {
      const int r = SycItemSize(item) > 0 ? SycRead(task, out.at, out.room) : 0;
      if (r < 0) {
        n = -1;
        break;
      }
      out.advance(r);
      n = r;
      // The unread rest of a SYC_TXT item is kept through textItem for the next refill; for the
      // two other kinds the item is released and its rest is not read.
      if (r < SycItemSize(item) && item.kind == SYC_TXT) {
        context->textItem = item;
      } else if (r < SycItemSize(item)) {
        SycRelease(task, &item);
      }
      item = SycItemMake(SYC_NOP, 0);
    } else if (item.kind == SYC_FRA_HLP) {
      const char* before = out.at;
      helper_text(context, out);
      n = static_cast<int>(out.at - before);
    } else if (item.kind == SYC_NULL) {
      // Nothing is available now. SYC_NULL stays in curItem, where F2sFillText recognises it.
      return stop(0);
    } else if (item.kind == SYC_EXCEPT) {
      const SycItem placeholder = SycItemMake(SYC_NOP, 0);
      // The exception's output is bracketed by two idle items, queued when text is pending and
      // sent directly otherwise.
      if (pending && !queue_item(context, out, placeholder)) {
        // A full queue cannot place the exception in this sentence, and an
        // exception held here would be overwritten by the next read: it is
        // let go of instead.
        let_go(task, item);
        return stop(0);
      }
      if (!pending) F2sSendOrHold(context, placeholder);
      char text[EXC_WORD_SIZE];
      const int written = F2sExceptionText(context, text, std::min<int>(out.room, sizeof text), pending);
      if (written < 0) {
        n = -1;
        break;
      }
      out.put(text, written);
      if (pending ? !queue_item(context, out, placeholder) : false) return stop(0);
      if (!pending) F2sSendOrHold(context, placeholder);
      n = written;
    } else if (ends_reading(item)) {
      // The item is kept because it waits in curItem until the sentence before it is done. The
      // newline count is set as at the start of input, so blank lines after the item are ignored.
      if (item.length != 0) SycKeep(task, &item);
      context->newlineRun = 4;
      context->blankRun = 0;
      return stop(0);
    } else if (item.kind == SYC_SWITCH_TXT &&
               ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) == 6) {
      // The low byte is the new reading mode; the item is consumed here and not passed on.
      context->readingMode = static_cast<uint8_t>(SycItemValue(item) & 0xFF);
      item = SycItemMake(SYC_NOP, 0);
    } else {
      if (item.length != 0 && SycKeep(task, &item) < 0) {
        let_go(task, item);
        continue;
      }
      // With no text pending nothing can be overtaken, so the item goes out directly. Otherwise it
      // is queued behind a mark to keep its place among the words.
      if (!pending) {
        const int r = F2sSendOrHold(context, item);
        item = SycItemMake(SYC_NOP, 0);
        // A failed send is turned into a SYC_FIN item with the error code, which ends the input by
        // the usual way.
        if (r != 0) {
          n = -1;
          context->curItem = SycItemMake(SYC_FIN, r);
          return stop(0);
        }
      } else if (queue_item(context, out, item)) {
        item = SycItemMake(SYC_NOP, 0);
      } else {
        // A full queue: the item waits in curItem and goes out after the
        // sentence.
        return stop(0);
      }
    }
  }
  if (n < 0) {
    SycMsgWhere(task, nullptr, 0);
    SycMsg(process, SYC_LVL_ATTENTION, " erreur de lecture sur le stream d'entree\n");
    // A read error also becomes a SYC_FIN item, so text read earlier can still be finished before
    // the end.
    context->curItem = SycItemMake(SYC_FIN, F2S_END_CODE);
    return stop(0);
  }
  context->rawPos = context->rawBuf;
  context->rawLeft = static_cast<int>(out.at - context->rawBuf);
  return true;
}

}  // namespace

// Returns the next character with blanks and newlines reduced, or 0 when the reading stops. The
// reason for a 0 is then in curItem: a stopping item, SYC_NULL or a paragraph.
int F2sGetChar(SycProcess* process, F2sContext* context, int pending) {
  for (;;) {
    if (context->rawLeft <= 0) {
      // The last refill stopped at an item (a flush, a voice, an item the
      // full queue could not take) after it had read text: that item is
      // handled before anything more is read, or the next read would take
      // its place and lose it.
      if (!textual(context->curItem.kind)) return 0;
      int result = 0;
      if (!refill(process, context, pending, &result)) return result;
      if (context->rawLeft <= 0) return 0;
    }
    const uint8_t c = static_cast<uint8_t>(*context->rawPos++);
    --context->rawLeft;
    if (!kept_byte(c)) continue;
    if (c == 0x1A) {
      // An item held in curItem is released before the segment item replaces it. The bytes after
      // 0x1A stay in rawBuf and are read once this item has been handled.
      if (context->curItem.length < 0) SycRelease(context->task, &context->curItem);
      context->curItem = SycItem{SYC_SGM, 0, static_cast<intptr_t>((72u << 16) | 1u)};
      context->newlineRun = 4;
      context->blankRun = 0;
      return 0;
    }
    if (c == '\t' || c == ' ') {
      const bool first = context->blankRun == 0;
      context->blankRun += c == '\t' ? 8 : 1;
      // Only the first blank of a run is returned, and none after a newline: "a", blank, tab,
      // blank, "b" gives "a b".
      if (context->newlineRun != 0 || !first) continue;
      return ' ';
    }
    if (c >= 0x0A && c <= 0x0C) {
      context->blankRun = 0;
      ++context->newlineRun;
      // A single newline is returned as a character, so a paragraph break follows a newline that
      // is already in the text.
      if (context->newlineRun == 1) return '\n';
      // The test is for equality, so a run of newlines gives one paragraph item and further
      // newlines are swallowed. By default the second newline in a row triggers it, with
      // optTwoBlankLines the third.
      if (context->newlineRun == (context->optTwoBlankLines ? 3 : 2)) {
        if (context->curItem.length < 0) SycRelease(context->task, &context->curItem);
        context->curItem = SycItemMake(F2S_PARAGRAPH, 0);
        return 0;
      }
      continue;
    }
    context->newlineRun = 0;
    context->blankRun = 0;
    if (c < 0x20) continue;
    return c;
  }
}

// Returns the number of characters written to out, or -1 on failure; the item is let go of in both
// cases. Phones go out as a SYC_PRO item, queued next to the written word when text is pending and
// sent alone otherwise. Without phones the replacement text is written, and without either the
// result is 0.
int F2sExceptionText(F2sContext* context, char* out, int room, int pending) {
  SycTask* task = context->task;
  SycItem& item = context->curItem;
  auto fail = [&] {
    let_go(task, item);
    return -1;
  };
  // This comes before word, text and phon are fetched from the item.
  if (item.length != 0 && item.value == 0 && SycKeep(task, &item) < 0) return fail();
  const char* word = exc_item_word(item);
  const char* text = exc_item_text(item);
  const char* phon = exc_item_phon(item);
  int count = 0;
  if (phon[0] != '\0') {
    const int n = static_cast<int>(std::strlen(phon));
    if (pending) {
      count = static_cast<int>(kvx::bounded_copy(out, static_cast<size_t>(room), word));
      if (count < room - 1) out[count++] = ' ';
      // The size covers four header bytes, the n phone bytes and the closing zero: 7 phones make
      // 12.
      SycItem pro{SYC_PRO, static_cast<int16_t>(n + 5), 0};
      if (SycTake(task, &pro) < 0) return fail();
      uint8_t* payload = SycItemPayload(pro);
      payload[0] = 5;
      payload[1] = 0;
      payload[2] = payload[3] = 0;
      std::memcpy(payload + 4, phon, static_cast<size_t>(n) + 1);
      if (!UnknownItemQueuePush(context->unknownItems.get(), pro)) {
        // A full queue: the word is read as it is written, without the
        // exception's phones, rather than ending the input.
        SycRelease(task, &pro);
      }
    } else {
      uint8_t payload[4 + EXC_PHON_SIZE + 1] = {5, 0, 0, 0};
      std::memcpy(payload + 4, phon, static_cast<size_t>(n) + 1);
      SycItem pro = SycItemWithPayload(SYC_PRO, static_cast<int16_t>(n + 4), payload);
      // The phones are already sent, so no text is written and count stays 0.
      if (F2sPutItem(task, &pro) != 0) return fail();
    }
  } else if (text[0] != '\0') {
    count = static_cast<int>(kvx::bounded_copy(out, static_cast<size_t>(room), text));
    if (count < room - 1) out[count++] = ' ';
  }
  let_go(task, item);
  return count;
}

int F2sFillText(SycProcess* process, F2sContext* context) {
  SycItem idle = SycItemMake(SYC_NOP, 0);
  // A SYC_NIP or SYC_NIP_F2S item is set aside so that curItem is idle and reading can be tried
  // again. It is put back below if no input has come.
  if (context->curItem.kind == SYC_NIP || context->curItem.kind == SYC_NIP_F2S) {
    idle = context->curItem;
    context->curItem = SycItemMake(SYC_NOP, 0);
  }
  PStr* in = context->inText;
  // Helper records are cleared only when no text and no open group is left, since marks in the
  // text refer to them by number.
  if (in[0] == 0 && context->unknownItems->readGroup < 0) {
    for (int i = 0; i < context->hlpCount && i < F2S_HLP_RECORDS; ++i) cell_clear(context->hlpCells[i]);
    context->hlpCount = 0;
  }
  if (textual(context->curItem.kind)) {
    int pending = in[0];
    while (in[0] < F2S_IN_TEXT_READ) {
      const int c = F2sGetChar(process, context, pending);
      if (c == 0) break;
      in[++in[0]] = static_cast<uint8_t>(c);
      // From the first character on, items are queued instead of sent, so they do not go out ahead
      // of this text.
      pending = 1;
    }
  }
  context->starved = 0;
  const int16_t kind = context->curItem.kind;
  if (textual(kind) || kind == F2S_PARAGRAPH) {
    context->endByItem = 0;
  } else if (kind == SYC_NULL) {
    // Still no input: the item set aside now closes the text. Without one the text is marked as
    // starved and may wait for more.
    if (idle.kind != SYC_NOP) {
      context->curItem = idle;
      context->endByItem = 1;
    } else {
      context->curItem = SycItemMake(SYC_NOP, 0);
      context->starved = 1;
    }
  } else {
    context->endByItem = 1;
  }
  int lead = 0;
  // Leading blanks carry nothing to speak. A leading mark has no text left before it, so its group
  // is due and is sent before the mark is deleted.
  while (lead < in[0] && (in[lead + 1] == ' ' || in[lead + 1] == '\n' || in[lead + 1] == F2S_MARK)) {
    if (in[lead + 1] == F2S_MARK) context->status |= F2sSendGroup(context, context->unknownItems.get(), true);
    ++lead;
  }
  PStrDelete(in, 1, lead);
  if (in[0] > 0) return 1;
  if (!textual(context->curItem.kind)) {
    // No text is left to wait for: the queued items go out first, then the item that stopped the
    // reading, which keeps their order.
    context->status |= F2sFlushUnknown(context->task, context, context->unknownItems.get(), true);
    context->status |= F2sPutItem(context->task, &context->curItem);
    context->curItem = SycItemMake(SYC_NOP, 0);
    context->endByItem = 0;
  }
  return 0;
}

namespace {

// Normalisations of the text just read (from position from).
void normalise(SycProcess* process, F2sContext* context, int old_length) {
  PStr* in = context->inText;
  if (!context->optKeepHyphenNewline) {
    // The scan starts at the last old character, not after it, so a hyphen that ended the earlier
    // text is joined with a newline that starts the new one: "par-" and "\nler" give "parler".
    for (int p = std::max(old_length, 1); p < in[0];) {
      if (in[p] == '-' && in[p + 1] == '\n') {
        PStrDelete(in, p, 2);
      } else {
        ++p;
      }
    }
  }
  for (int p = 1, run = 0; p <= in[0];) {
    const uint8_t c = in[p];
    const bool runner = c != 0 && std::strchr("*=+/<>", c) != nullptr;
    run = runner && p > 1 && in[p - 1] == c ? run + 1 : (runner ? 1 : 0);
    // Six equal characters in a row are kept and the following ones deleted. p stays in place and
    // the run returns to 6, so the next character is judged the same way.
    if (run > 6) {
      PStrDelete(in, p, 1);
      --run;
      continue;
    }
    ++p;
  }
  for (int p = 1; p <= in[0]; ++p) {
    if (!InSet(context, in[p], kSetPunctuation)) continue;
    int q = p + 1;
    while (q <= in[0] && in[q] == ' ') ++q;
    // Blanks between two marks are removed. The loop then goes on from the second mark, so ". . ."
    // becomes "...".
    if (q > p + 1 && q <= in[0] && InSet(context, in[q], kSetPunctuation)) PStrDelete(in, p + 1, q - p - 1);
  }
  static const PStr kBlank[2] = {1, ' '};
  for (int p = 2; p < in[0]; ++p) {
    const uint8_t before = in[p - 1], after = in[p + 1];
    bool insert = false;
    if (in[p] == '.') {
      // A stop between letters gets a blank when a further letter stands on at least one side, or
      // when a capital follows: "fin.Le" becomes "fin. Le", while "a.m" between blanks stays
      // whole.
      insert = (InSet(context, before, kSetLetters) && InSet(context, after, kSetLetters) &&
                (InSet(context, PChar(in, p - 2), kSetLetters) || InSet(context, PChar(in, p + 2), kSetLetters))) ||
               (InSet(context, after, kSetUpper) && InSet(context, before, kSetLetters));
    } else if (in[p] == ',' || in[p] == ':') {
      insert = (InSet(context, before, kSetLetters) && InSet(context, after, kSetAfterComma)) ||
               ((std::isdigit(before) || before == '>' || before == ')' || before == '"') &&
                InSet(context, after, kSetLetters));
    }
    if (insert) PStrInsert(process, kBlank, in, p + 1, F2S_SENTENCE_MAX);
  }
}

// Whether a cut word of the list (a final "*": a prefix, followed by an
// apostrophe or an "e") stands after a blank at position 20 or later of the
// text (stripped: the text without its tag marks); position: where.
int match_cut_word(const PStr* in, const PStr* stripped, const PStr* word, int* position, bool plain) {
  PStr w[F2S_PSTR_SIZE];
  PStrCopy(w, word);
  const bool prefix = w[0] > 0 && w[w[0]] == '*';
  // The star is not part of the text to find: "qu*" searches for "qu" and then asks for an
  // apostrophe or an "e".
  if (prefix) --w[0];
  if (w[0] == 0) return 0;
  for (int from = 1;;) {
    const int p = PStrPos(w, stripped, from);
    if (p == 0 || p < 20) return 0;
    from = p + 1;
    if (!is_blank_or_newline(PChar(in, p - 1))) continue;
    const int after = p + w[0];
    if (after > in[0]) {
      *position = p;
      return 1;
    }
    const uint8_t c = in[after];
    const bool is_e = c == 'e' || (plain && c == 'E');
    const bool fits = prefix ? (c == '\'' || is_e) : is_blank_or_newline(c);
    if (!fits) continue;
    // The "e" must end the word: "que" followed by a blank is accepted, "quel" is not and the
    // search goes on.
    if (!is_e || is_blank_or_newline(PChar(in, after + 1)) || after + 1 > in[0]) {
      *position = p;
      return 1;
    }
  }
}

// The forced cut of a text without an end (step 4).
void forced_cut(F2sContext* context, int scan) {
  const PStr* in = context->inText;
  const F2sTables& t = context->tables;
  // The text is stripped of its tag marks once for every word of the list.
  PStr stripped[F2S_PSTR_SIZE];
  without_tag_marks(in, std::clamp(scan - 5, 0, static_cast<int>(in[0])), stripped);
  const bool plain = f2s_full_typography(context->task->engine) == 0;
  // The order of the list decides, not the place in the text: the first listed word that matches
  // gives the cut.
  for (int r = 0; r < t.listCount[2]; ++r) {
    int at = 0;
    if (match_cut_word(in, stripped, f2s_list_word(t, 2, r), &at, plain)) {
      // at - 1 is the blank before the word, so the word itself starts the next sentence.
      context->sentenceEnd = at - 1;
      context->endKind = 13;
      return;
    }
  }
  context->endKind = 14;
  // This end holds when the loop below finds no blank or star at which the count reaches
  // wordTally.
  context->sentenceEnd = std::min<int>(scan, in[0]);
  int count = 0;
  for (int p = 1; p <= in[0]; ++p) {
    const uint8_t c = in[p];
    if (InSet(context, c, kSetSeparators) || c == '*') ++count;
    if (c == F2S_MARK) --count;
    if ((c == ' ' || c == '\n' || c == '*') && count >= context->wordTally) {
      context->sentenceEnd = p;
      return;
    }
  }
}

}  // namespace

// Returns the length of the next sentence, or 0 when none is ready. It fills inText, scans for an
// end, copies the sentence to sentence and sentenceText and removes it from inText. Text without
// an end stays in inText for the next call.
int F2sReadSentence(SycProcess* process, F2sContext* context) {
  if (!context->active) return 0;
  PStr* in = context->inText;
  const int old_length = in[0];
  if (!F2sFillText(process, context)) return 0;
  if (in[0] != old_length) normalise(process, context, old_length);
  context->wordTally = 0;
  int digits = 0, stars = 0, puncts = 0;
  bool in_word = false, cut = false;
  int p = 1;
  // Digits weigh one each besides the word they stand in, since numbers are long to speak: "1234"
  // and a blank add 5 towards the limit of 27.
  while (p <= in[0] && context->wordTally + digits <= 27) {
    uint8_t c = in[p];
    if (c == '*') {
      ++stars;
      ++context->wordTally;
      in_word = false;
      puncts = 0;
      // Two stars in a row stay in the text; the third and later ones are deleted, with p left in
      // place for the character that moves up.
      if (stars >= 3) {
        PStrDelete(in, p, 1);
        continue;
      }
    } else if (c == '|' || c == '/') {
      in[p] = c = '/';
      // A double slash starts a tag mark such as "//12-"; it is skipped whole, so its digits do
      // not count towards the limit.
      if (PChar(in, p + 1) == '/') {
        while (PChar(in, p) == '/') ++p;
        while ((PChar(in, p) >= '0' && PChar(in, p) <= '9') || PChar(in, p) == '-') ++p;
        continue;
      }
      // A slash at the start of the text or before a blank and another slash has no word to belong
      // to and becomes a blank.
      if (p == 1 || PChar(in, p + 1) == '/' || (PChar(in, p + 1) == ' ' && PChar(in, p + 2) == '/')) in[p] = ' ';
      if (in[p] == '/') {
        in_word = true;
        stars = 0;
      }
    } else if (c == ' ' || c == '\n' || c == F2S_MARK) {
      if (in_word) ++context->wordTally;
      in_word = false;
      stars = 0;
      puncts = 0;
    } else {
      in_word = true;
      stars = 0;
      if (c >= '0' && c <= '9') ++digits;
      if (punctuation_mark(c)) {
        // A slash right before a mark, or one blank before it, is replaced by a blank.
        if (PChar(in, p - 1) == '/') in[p - 1] = ' ';
        else if (PChar(in, p - 1) == ' ' && PChar(in, p - 2) == '/') in[p - 2] = ' ';
        // puncts goes back to 0 only at a blank, newline, item mark or star, so letters between
        // the marks do not restart the count.
        if (++puncts >= 35) {
          PStrDelete(in, p, 1);
          continue;
        }
        // On success sentenceEnd and endKind are already set by the call.
        if (F2sIsSentenceEnd(process, p, context)) {
          cut = true;
          break;
        }
      }
    }
    ++p;
  }
  if (!cut) {
    // A text that fills what is read at once without an end (a very long
    // word) is cut too: waiting for more would wait for ever.
    if (p > F2S_SENTENCE_MAX || in[0] >= F2S_IN_TEXT_READ || context->wordTally + digits > 27) {
      forced_cut(context, p);
    } else if (context->endByItem || context->curItem.kind == F2S_PARAGRAPH) {
      // Nothing more belongs to this text, so all of it is the sentence even without a final mark.
      context->sentenceEnd = std::min<int>(p, in[0]);
    } else {
      return 0;
    }
  }
  context->sentenceEnd = std::clamp(context->sentenceEnd, 0, static_cast<int>(in[0]));
  // The sentence, its tag marks removed from the text.
  PStr* sentence = context->sentence;
  // The copy is taken before the tag marks are deleted from inText: sentence keeps them, and only
  // sentenceText is made without them.
  PStrSub(sentence, in, 1, context->sentenceEnd);
  for (int q = 1; q <= context->sentenceEnd;) {
    const int n = tag_mark_at(in, q);
    if (n == 0 || q + n - 1 > context->sentenceEnd) {
      ++q;
      continue;
    }
    PStrDelete(in, q, n);
    // sentenceEnd follows the deletion, so that the later drop removes exactly the rest of this
    // sentence.
    context->sentenceEnd -= n;
  }
  // A sentence cut without a mark gets a comma, so "bonjour" becomes "bonjour,".
  if (sentence[0] > 0 && !InSet(context, PStrLast(sentence), kSetPunctuation)) {
    PStrAppendC(process, sentence, F2S_SENTENCE_MAX, ",");
  }
  if (sentence[0] > 0 && sentence[1] == '\'') PStrDelete(sentence, 1, 1);
  without_tag_marks(sentence, sentence[0], context->sentenceText);
  int drop = context->sentenceEnd;
  while (drop < in[0] && is_blank_or_newline(in[drop + 1])) ++drop;
  PStrDelete(in, 1, drop);
  in[in[0] + 1] = 0;
  // This comes after the sentence was removed, because F2sEndItem needs to know how much text
  // remains.
  context->status |= static_cast<uint8_t>(F2sEndItem(context, sentence[0], in[0]));
  if (context->status != 0) return 0;
  if (sentence[0] > 0) context->starved = 0;
  return sentence[0];
}

// Judges the mark at position a, with the general rules first and the stop last. sentenceEnd, and
// in some branches endKind, are also set when the result is 0, so they mean something only after a
// 1.
int F2sIsSentenceEnd(SycProcess*, int a, F2sContext* context) {
  const PStr* in = context->inText;
  const uint8_t c = PChar(in, a), d = PChar(in, a + 1);
  context->sentenceEnd = a;
  if (mark_follower(d)) {
    while (InSet(context, PChar(in, context->sentenceEnd + 1), kSetPunctuation)) ++context->sentenceEnd;
    context->endKind = 2;
    return 1;
  }
  if (d == ' ' && PChar(in, a + 2) == ' ') {
    context->endKind = 3;
    return 1;
  }
  if (strong_mark(c)) {
    context->endKind = 4;
    return 1;
  }
  if (c == ',' || c == ':') {
    // A comma or colon ends the sentence only before a blank or newline, which keeps "3,5"
    // together.
    if (is_blank_or_newline(d)) {
      context->endKind = 5;
      return 1;
    }
    return 0;
  }
  if (c != '.') return 0;
  int e = a + 1;
  if (d == ' ') {
    while (e <= in[0] && (in[e] == ' ' || in[e] == '\n' || in[e] == F2S_MARK)) ++e;
  }
  // A stop followed by a character that cannot start a sentence is no end. At the end of the text
  // this test is passed over.
  if (e <= in[0] && !InSet(context, in[e], kSetCapitals)) return 0;
  // The word right before the stop, from a word start.
  auto word_start_before = [&](int length) {
    // s is where the word would start: for a stop at 10 and a length of 3, positions 7 to 9 hold
    // it. It must begin the text or follow a separator, so the tail of a longer word does not
    // match.
    const int s = a - length;
    return s >= 1 && (s == 1 || InSet(context, in[s - 1], kSetSeparators));
  };
  const F2sTables& t = context->tables;
  const bool capital_after = d == ' ' && InSet(context, PChar(in, a + 2), kSetCapitals);
  if (capital_after) {
    // Words of list 0 make the stop an end. They are tried before list 1 and before the single
    // capital, both of which keep the sentence open.
    for (int r = 0; r < t.listCount[0]; ++r) {
      const uint8_t* w = f2s_list_word(t, 0, r);
      const int n = std::min<int>(w[0], 11);
      if (n == 0) continue;
      // A final star stands for one capital: "ab*" matches "ab" and a capital right before the
      // stop. That is why only n - 1 characters are compared.
      if (w[n] == '*') {
        if (word_start_before(n) && std::memcmp(in + a - n, w + 1, static_cast<size_t>(n - 1)) == 0 &&
            InSet(context, in[a - 1], kSetCapitals)) {
          context->endKind = 7;
          return 1;
        }
      } else if (word_start_before(n) && std::memcmp(in + a - n, w + 1, static_cast<size_t>(n)) == 0) {
        context->endKind = 7;
        return 1;
      }
    }
    // A digit, a blank and a single capital before the stop also make an end, as in "5 C. Le".
    // Without this the single capital would be taken as an initial below.
    if (a > 3 && PChar(in, a - 3) >= '0' && PChar(in, a - 3) <= '9' && in[a - 2] == ' ' &&
        InSet(context, in[a - 1], kSetCapitals)) {
      context->endKind = 7;
      return 1;
    }
    // A word of list 1 before the stop keeps the sentence open. Entry 12 does so only when "Ier"
    // follows the blank.
    for (int r = 0; r < t.listCount[1]; ++r) {
      const uint8_t* w = f2s_list_word(t, 1, r);
      const int n = std::min<int>(w[0], 7);
      if (n == 0 || !word_start_before(n) || std::memcmp(in + a - n, w + 1, static_cast<size_t>(n)) != 0) continue;
      if (r == 12 && !PStrEqualsC(in, a + 2, a + 4, "Ier")) continue;
      return 0;
    }
    // A capital standing alone before the stop is treated as an initial, so "J. B" is not cut.
    if (a >= 2 && InSet(context, in[a - 1], kSetCapitals) && (a == 2 || InSet(context, in[a - 2], kSetSeparators))) {
      return 0;
    }
  }
  int f = a + 1;
  bool blank = false;
  while (f <= in[0] && (in[f] == ' ' || in[f] == F2S_MARK)) {
    blank = blank || in[f] == ' ';
    ++f;
  }
  // A stop with only blanks and item marks up to the end of the text, or up to a newline, is an
  // end.
  if (f > in[0] || in[f] == '\n') {
    context->endKind = 11;
    return 1;
  }
  if (blank && InSet(context, in[f], kSetCapitals)) {
    context->endKind = 10;
    return 1;
  }
  context->endKind = 12;
  return 0;
}

// Decides when the item that stopped the reading goes out. With a sentence just cut, it is only
// flagged to follow once no text remains. With no sentence, the queued items are flushed and it is
// sent right behind them.
int F2sEndItem(F2sContext* context, int sentenceLength, int remaining) {
  if (textual(context->curItem.kind)) {
    context->itemAfterSentence = 0;
    return 0;
  }
  if (sentenceLength > 0) {
    // While text remains the item belongs behind a later sentence, so the flag stays 0.
    context->itemAfterSentence = remaining == 0 ? 1 : 0;
    return 0;
  }
  int status = F2sFlushUnknown(context->task, context, context->unknownItems.get(), true);
  status |= F2sPutItem(context->task, &context->curItem);
  context->curItem = SycItemMake(SYC_NOP, 0);
  context->itemAfterSentence = 0;
  context->endByItem = 0;
  return status;
}
