// The output of file2sp: the sentence's phonetic string as phone items
// (SYC_PRO) with phrase and breath-group marks, every item met in the text
// written at its place, and the helper items rebuilt with the words'
// phones and tags.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/f2s_tags.h"

namespace {

// Indexed by the low four bits of a word's subMark, so subMark 5 gives 310. send_phones asks for a
// group mark when a value is above 349, which makes 350, at index 4, the smallest entry that does
// so.
constexpr int kPauses[16] = {875, 480, 430, 390, 350, 310, 270, 240, 210, 190, 150, 60, 2, 30, 0, 0};
// flush opens a new record while count is at most 5, so count reaches 6 at the highest and the
// array needs seven places. Raising the limit in flush without raising this would write past
// phones.
constexpr int kRecords = 7;  // records gathered before they are sent: up to 6, and the current one
constexpr int kSetGlued = 23;

// Code -1 means that no mark has been chosen yet. It can't be 0, because 0 is a real code that
// send_phones takes as the end of a phrase.
PhoneRec empty_record(int16_t code) { return PhoneRec{code, 0, "", 0}; }

// The output's walk over the phonetic string.
struct OutputWalk {
  SycProcess* process;
  F2sContext* context;
  PhoneRec phones[kRecords];
  int count = 0;     // index of the current record
  int wordFrom = 0;  // first word of the gathered records
  // Filled from a SYC_PRO item met among the items between words: phone_to_item passes it down
  // through F2sAdvanceToken, and take_pending later puts it in place of a record's phones.
  PhoneRec pending = empty_record(-1);

  PhoneRec& current() { return phones[count]; }
  void close() { current().text[std::min(current().len, 63)] = '\0'; }
  void flush(int wordTo, bool atWord);
  // The records gathered for words wordFrom..wordTo as phone items, asking
  // for a phrase or group mark; or, with option B, as one word-text item.
  void send_phones(int wordTo, bool* phrase, bool* group);
  void send_word_text(int wordTo);
  // An exception's phones waiting in pending take the place of the
  // record's own (keeping the record's code and value when it has one).
  void take_pending(PhoneRec& record);
  void send_buffered();
  void phone_to_item(PhoneRec* record);
};

// Code and value of a word's mark.
void apply_mark(PhoneRec& r, const WordMark& m) {
  const int s = m.subMark;
  if (m.mark == 'Z') {
    r.code = 0;
    r.value = 875;
  } else if (m.mark == '*' || m.mark == '6') {
    r.code = static_cast<int16_t>(m.mark);
    r.value = 875;
  } else if (m.mark > 100 && s != 'Z') {
    // Marks above 100 carry their code with 100 added: mark 107 gives code 7 with the short value
    // 2. With subMark 'Z' the mark goes to the last branch instead and keeps its full number.
    r.code = static_cast<int16_t>(m.mark - 100);
    r.value = 2;
  } else if (m.mark != 0) {
    r.code = static_cast<int16_t>(m.mark);
    // The value depends on subMark: 'Z' gives 875, 0 gives 0, and 3 gives kPauses[3], which is 390
    // and so enough for a group mark.
    r.value = static_cast<int16_t>(s == 'Z' ? 875 : s != 0 ? kPauses[s & 15] : 0);
  }
}

// A mark word is one whose lex is exactly the character F2S_MARK. A word without lex is not one.
// The caller must keep w inside the word table, since it is not checked here.
bool is_mark_word(const F2sContext* context, int w) {
  const PStr* lex = context->words[w].lex.get();
  return lex != nullptr && lex[0] == 1 && lex[1] == F2S_MARK;
}

// The SYC_PRO payload of a record.
SycItem pro_item(const PhoneRec& r, uint8_t* payload) {
  const int len = std::clamp(r.len, 0, 64);
  payload[0] = static_cast<uint8_t>(r.code & 0xFF);
  payload[1] = static_cast<uint8_t>((r.code >> 8) & 0xFF);
  payload[2] = static_cast<uint8_t>(r.value & 0xFF);
  payload[3] = static_cast<uint8_t>((r.value >> 8) & 0xFF);
  std::memcpy(payload + 4, r.text, static_cast<size_t>(len));
  return SycItemWithPayload(SYC_PRO, static_cast<int16_t>(len + 4), payload);
}

// A segment mark waits in sgmItem from the flush that made it until the output reaches the next
// word or the end of the sentence. Setting it back to SYC_NOP keeps it from going out twice.
void put_sgm(F2sContext* context) {
  if (context->sgmItem.kind != SYC_SGM) return;
  context->status |= static_cast<uint8_t>(F2sPutItem(context->task, &context->sgmItem));
  context->sgmItem = SycItemMake(SYC_NOP, 0);
}

// Sends the held items first, then up to n groups of the unknown-item queue, which keeps their
// order. The record is emptied before anything is sent, so afterwards its len is above 0 only if a
// SYC_PRO item filled it during this call.
void F2sSendHeld(F2sContext* context, int word, PhoneRec* record, int n) {
  if (record != nullptr) *record = empty_record(-1);
  const int held = context->heldCount;
  context->heldCount = 0;
  for (int i = 0; i < held; ++i) TestAndSendAnUnknownItem(context, word, record, context->heldItems[i]);
  UnknownItemQueue* queue = context->unknownItems.get();
  for (int g = 0; g < n && queue->readGroup >= 0; ++g) {
    for (SycItem item = UnknownItemQueueNext(queue); !f2s_item_empty(item); item = UnknownItemQueueNext(queue)) {
      TestAndSendAnUnknownItem(context, word, record, item);
      // A negative readGroup means the queue has no group left to read, so both loops stop here
      // without asking for another item.
      if (queue->readGroup < 0) break;
    }
  }
}

// More than a count: it also moves outPos over blanks and marks of the input text and raises
// outWord once for each mark word. Calling it twice for the same place would therefore move the
// output on only once, and the second result would be 0 or belong to other words.
int F2sCountMarks(F2sContext* context, int word) {
  const PStr* in = context->inText;
  // outPos is the number of characters already passed. Byte 0 of the string holds its length, so
  // the next character is at outPos + 1.
  while (context->outPos < in[0] && (in[context->outPos + 1] == ' ' || in[context->outPos + 1] == F2S_MARK)) {
    ++context->outPos;
  }
  int count = 0;
  while (word + count < context->wordCount && is_mark_word(context, word + count)) {
    ++count;
    ++context->outWord;
  }
  return count;
}

// The word whose tokens hold token t + 1, where the items that follow token
// t belong; fallback when no word starts there.
int word_after_token(const F2sContext* context, int t, int fallback) {
  int word = -1;
  // The loop keeps the last word that starts at or before token t + 1, so among words sharing a
  // token the last one wins. With first tokens 0, 1, 1, 2 and t = 0 the result is word 2. It
  // relies on wordFirstToken not decreasing.
  for (int k = 0; k < context->tokenWordCount && context->wordFirstToken[k] <= t + 1; ++k) word = k;
  return word >= 0 && t + 1 <= context->lastToken ? word : fallback;
}

// Moves the output past the tokens of the word just sent and of the mark
// words after it, up to the first token of the next word, re-emitting the
// items that follow each token. The next word's first token is the target
// rather than one token per word: a word can span several tokens (an idiom
// that took the next word) and several words can share one (a number read
// as words).
void F2sAdvanceToken(F2sContext* context, int word, PhoneRec* record) {
  ++context->outWord;
  // These held items go out with a null record, so a SYC_PRO item among them is sent on as it is
  // and does not become the phones of a word.
  if (context->heldCount > 0) F2sSendHeld(context, word + 1, nullptr, 0);
  const int marks = F2sCountMarks(context, word + 1);
  const int next = word + 1 + marks;
  // If word is 3 and one mark word follows, next is 5. With outToken at 4 and word 5 starting at
  // token 6, tokens 4 and 5 are passed. When no word is left, the target lies after the last token
  // and all remaining items are drained.
  const int target = next >= 0 && next < context->tokenWordCount ? context->wordFirstToken[next]
                                                                  : context->lastToken + 1;
  for (int s = 0; context->outToken < target && context->outToken < F2S_TOKENS; ++s) {
    const int t = context->outToken;
    const int n = context->tokenMarks[t];
    // The count is cleared before sending, so the groups that follow a token are sent once even if
    // the output comes by this token again.
    context->tokenMarks[t] = 0;
    if (n != 0) F2sSendHeld(context, word_after_token(context, t, word + 1 + s), record, n);
    ++context->outToken;
  }
}

void OutputWalk::phone_to_item(PhoneRec* record) {
  record->text[std::clamp(record->len, 0, 63)] = '\0';
  const int target = context->outWord + 1;
  // The phones must be stored before the walk below. Passing the tokens can rebuild a helper item
  // for this very word, and rebuilt_xsc and TestAndSendAnUnknownItem read the phones and the code
  // from wordTrans.
  if (target >= 0 && target < F2S_WORDS) context->wordTrans[target].phone = *record;
  // pendingSlots asks for further words to be covered by the same record. With target 4 and
  // pendingSlots 2, outPhoneWord is 6 and words 5 and 6 get "%" as their phones.
  context->outPhoneWord = std::min(target + context->pendingSlots, F2S_WORDS - 1);
  context->pendingSlots = 0;
  for (int w = target + 1; w <= context->outPhoneWord; ++w) context->wordTrans[w].phone = PhoneRec{0, 0, "%", 1};
  while (context->outWord < context->outPhoneWord) {
    const int w = context->outWord;
    // The waiting segment mark is sent just before the step to the last word covered, ahead of the
    // items that belong to that word.
    if (w + 1 == context->outPhoneWord) put_sgm(context);
    // A token that is just "." and whose word is a mark word is stepped over by raising outWord
    // alone. No token is passed here, so the items after it are left for a later F2sAdvanceToken.
    const bool lone_stop = w >= 0 && PStrEqualsC(context->tokens[std::min(w + 1, F2S_TOKENS - 1)].text, 1, 1, ".") &&
                           context->tokens[std::min(w + 1, F2S_TOKENS - 1)].text[0] == 1 &&
                           w + 1 < context->wordCount && is_mark_word(context, w + 1);
    if (lone_stop) {
      ++context->outWord;
    } else {
      F2sAdvanceToken(context, w, &pending);
    }
  }
  // F2sCountMarks may have carried outWord beyond the target while skipping mark words, so
  // outPhoneWord is brought level with it.
  context->outPhoneWord = context->outWord;
}

void OutputWalk::send_buffered() {
  for (int i = 0; i < context->outItemCount; ++i) {
    F2sOutItem& out = context->outItems[i];
    // The item holds the address of its bytes, which lie inside the buffer entry itself, so it is
    // pointed at this entry's own payload again just before it is sent.
    out.item.value = reinterpret_cast<intptr_t>(out.payload);
    context->status |= static_cast<uint8_t>(F2sPutItem(context->task, &out.item));
  }
  context->outItemCount = 0;
}

// Closes the current record and either opens the next one or sends all that were gathered. The
// caller must have ended the record's text with close, and must keep wordTo below F2S_WORDS.
void OutputWalk::flush(int wordTo, bool atWord) {
  // When a number is read as several words, they share one first token. Their records are held
  // back until the last of these words, or until the seventh record forces a send.
  const bool same_token = wordTo + 1 < F2S_WORDS && wordTo + 1 < context->wordCount &&
                          context->wordFirstToken[wordTo + 1] == context->wordFirstToken[wordTo];
  if (count <= 5 && (!atWord || wordTo >= context->tokenWordCount || same_token)) {
    phones[++count] = empty_record(-1);
    return;
  }
  bool phrase = false, group = false;
  // With word texts, phrase and group both stay false, so this mode makes no segment marks and
  // leaves both counters as they are.
  if (context->optWordText) {
    send_word_text(wordTo);
  } else {
    send_phones(wordTo, &phrase, &group);
  }
  // A phrase mark takes precedence over a group mark when the gathered records ask for both.
  if (phrase) {
    // The counter starts from -1 and its first mark is 1. After 32766 it becomes 32767, which
    // still fits in int16_t, and the next line turns that into 0, so it does not go negative.
    context->phrCounter = static_cast<int16_t>(context->phrCounter == -1 ? 1 : context->phrCounter + 1);
    if (context->phrCounter > 32766) context->phrCounter = 0;
    // The unit goes in the high 16 bits and the counter in the low 16, which is how F2sPutItem
    // finds the unit again by shifting right by 16.
    context->sgmItem = SycItem{SYC_SGM, 0, static_cast<intptr_t>((uint32_t{SYC_SGM_PHR} << 16) |
                                                                 static_cast<uint16_t>(context->phrCounter))};
  } else if (group) {
    context->grsCounter = static_cast<int16_t>(context->grsCounter == -1 ? 1 : context->grsCounter + 1);
    if (context->grsCounter > 32766) context->grsCounter = 0;
    context->sgmItem = SycItem{SYC_SGM, 0, static_cast<intptr_t>((uint32_t{SYC_SGM_GRS} << 16) |
                                                                 static_cast<uint16_t>(context->grsCounter))};
  }
  wordFrom = wordTo + 1;
  count = 0;
  phones[0] = empty_record(-1);
}

// A code of 0 or more means the record already has a mark, which must survive the exchange of
// phones. Without one, the code and value that came with the pending phones are used. Emptying
// pending makes sure they serve for one record.
void OutputWalk::take_pending(PhoneRec& record) {
  if (pending.len <= 0) return;
  if (record.code >= 0) {
    pending.code = record.code;
    pending.value = record.value;
  }
  record = pending;
  pending = empty_record(-1);
}

// Earlier parts of a word are buffered and its last part goes out directly, behind them. For a
// word with two separators and no itemMarks, pendingMarks is 2: the first two records are
// buffered, bringing it to 1 and then 0, and the third takes the direct path, which sends the
// buffer before itself.
void OutputWalk::send_phones(int wordTo, bool* phrase, bool* group) {
  for (int k = 0; k <= count; ++k) {
    PhoneRec& record = phones[k];
    if (record.code == 0) {
      *phrase = true;
    } else if (!*phrase && record.value > 349) {
      *group = true;
    }
    const bool direct = wordTo < 0 || wordTo >= F2S_WORDS ||
                        (context->words[wordTo].itemMarks == 0 && context->pendingMarks == 0);
    if (direct) {
      // The order matters here. phone_to_item sends the items that stand before the word and may
      // fill pending, take_pending then uses it, and the buffered parts go out before the record
      // they lead up to.
      phone_to_item(&record);
      // The exchange is made on a copy, so the record gathered from the phonetic string keeps its
      // own phones and only the item sent carries the exception's.
      PhoneRec payload_record = record;
      take_pending(payload_record);
      send_buffered();
      uint8_t payload[4 + 64];
      SycItem item = pro_item(payload_record, payload);
      context->status |= static_cast<uint8_t>(F2sPutItem(context->task, &item));
    } else if (context->outItemCount < F2S_OUT_ITEMS) {
      F2sOutItem& out = context->outItems[context->outItemCount++];
      out.record = record;
      out.item = pro_item(record, out.payload);
      record = empty_record(-1);
      // One reason for buffering is used up per record: itemMarks is cleared first, in one go, and
      // after that pendingMarks falls by one each time.
      if (context->words[wordTo].itemMarks != 0) {
        context->words[wordTo].itemMarks = 0;
      } else {
        --context->pendingMarks;
      }
    }
  }
}

// The word-text item: the tokens of the words, ": " and the phones of the
// records, zero-ended while there is room. A token list that does not fit
// its buffer is reported and no item is made for these words; their
// records still go to their words, so the items around them keep their
// places.
void OutputWalk::send_word_text(int wordTo) {
  char text[F2S_WORD_TEXT_SIZE + 1];
  int total = 0;
  bool overflow = false;
  for (int w = wordFrom; w <= wordTo && !overflow; ++w) {
    // The extra 1 is the place for the ending zero. F2sTokenText returns the length it would need
    // even when the tokens don't fit, and that is what lets the next line notice the overflow.
    const int n = F2sTokenText(context, w, text + total, F2S_WORD_TEXT_TOKENS + 1 - total);
    overflow = total + n > F2S_WORD_TEXT_TOKENS;
    total = std::min(total + n, F2S_WORD_TEXT_TOKENS);
  }
  if (overflow) {
    SycMsgWhere(context->task, F2S_OUT_SOURCE, 935);
    SycMsg(process, SYC_LVL_ATTENTION, "[X%d]Debordement incontrole, risque de crash eleve.\n", 1);
  } else {
    // Each token already ends with a blank, and the colon overwrites the ending zero. Tokens "le"
    // and "chat" give "le chat : " before the phones.
    text[total++] = ':';
    text[total++] = ' ';
  }
  bool room = !overflow;
  for (int k = 0; k <= count; ++k) {
    PhoneRec& record = phones[k];
    phone_to_item(&record);
    take_pending(record);
    const int len = std::clamp(record.len, 0, 63);
    // Once a record does not fit, room stays false and later, shorter ones are left out too, so
    // the text is never a list with a gap. The records still pass through phone_to_item.
    room = room && total + len <= F2S_WORD_TEXT_SIZE;
    if (room) {
      std::memcpy(text + total, record.text, static_cast<size_t>(len));
      total += len;
    }
  }
  if (overflow) return;
  if (total < F2S_WORD_TEXT_SIZE) text[total++] = '\0';
  send_buffered();
  SycItem item = SycItemWithPayload(SYC_GRAPHON, static_cast<int16_t>(total), text);
  context->status |= static_cast<uint8_t>(F2sPutItem(context->task, &item));
}

// Appends a phone symbol's output bytes to the record.
void append_phone(const F2sContext* context, PhoneRec& r, uint8_t c) {
  const uint8_t* table = context->tables.phones;
  if (table == nullptr || c < 32) return;
  // The table has four bytes per symbol and starts at code 32, so 'a' (97) is at offset 260. A
  // byte of 0 or 1 ends the entry. Stopping at 63 phones leaves room for the ending zero in the
  // record's text.
  const uint8_t* entry = table + 4 * (c - 32);
  for (int i = 0; i < 4 && entry[i] > 1 && r.len < 63; ++i) r.text[r.len++] = static_cast<char>(entry[i]);
}

}  // namespace

// Returns the length of all the word's tokens, each with a blank after it, whether or not they
// fit. With room 8, "le" and "chat" leave "le " in the buffer and return 8, since the second piece
// would need a ninth byte for the zero. A result of room or more thus means the text was cut.
int F2sTokenText(const F2sContext* context, int word, char* buffer, int room) {
  if (room > 0) buffer[0] = '\0';
  if (word < 0 || word >= context->tokenWordCount || word >= F2S_WORDS) return 0;
  const int first = context->wordFirstToken[word];
  // A word owns the tokens up to the first token of the next word. Of several words sharing a
  // token, only the last gets its text, and the others return 0 with an empty buffer.
  const int end = word + 1 < context->tokenWordCount ? context->wordFirstToken[word + 1] : context->lastToken + 1;
  int needed = 0;
  for (int t = first; t < end && t < F2S_TOKENS; ++t) {
    char token[F2S_PSTR_SIZE];
    PStrToC(context->tokens[t].text, token, sizeof token);
    ucs_cp437_to_cp1252(token);  // the text leaves in the voice's coding
    const std::string piece = std::string(token) + " ";
    if (needed + static_cast<int>(piece.size()) < room) {
      std::memcpy(buffer + needed, piece.data(), piece.size());
      buffer[needed + piece.size()] = '\0';
    }
    needed += static_cast<int>(piece.size());
  }
  return needed;
}

void F2sOutput(SycProcess* process, F2sContext* context) {
  for (F2sOutItem& out : context->outItems) out = F2sOutItem{SycItem{}, PhoneRec{0, 0, "", 0}, {}};
  context->outItemCount = context->pendingMarks = context->pendingSlots = 0;
  context->outPos = 0;
  context->outToken = 0;
  // No word has been sent yet. phone_to_item takes outWord + 1 as its target, so the first record
  // goes to word 0.
  context->outWord = context->outPhoneWord = -1;
  const PStr* in = context->inText;
  while (context->outPos < in[0] && (in[context->outPos + 1] == ' ' || in[context->outPos + 1] == F2S_MARK)) {
    ++context->outPos;
  }
  context->sgmItem = SycItemMake(SYC_NOP, 0);
  OutputWalk walk{process, context, {}};
  walk.phones[0] = empty_record(-1);
  const PStr* text = context->phoneText;
  int word = 0, mark = 0;
  for (int pos = 1; pos <= text[0]; ++pos) {
    const uint8_t c = text[pos];
    if (c == ' ') {
      // Words of category 0 have no blank of their own in the phonetic string. They are stepped
      // over so that this blank closes the next word that has a category.
      while (word < context->wordCount && context->words[word].category == 0) {
        ++word;
        ++mark;
      }
      const int w = std::min(word, F2S_WORDS - 1);
      const PStr* lex = context->words[w].lex.get();
      PhoneRec& r = walk.current();
      // A word whose lex ends in a character of this set does not take its mark, so its record
      // keeps the code it had.
      if (lex == nullptr || lex[0] == 0 || !InSet(context, PStrLast(lex), kSetGlued)) {
        apply_mark(r, context->wordMarks[std::min(mark, F2S_WORDS - 1)]);
      }
      if (r.code >= 0 || walk.pending.len > 0) {
        walk.close();
        walk.flush(w, true);
      } else if (r.len <= 63) {
        // The test on pos keeps the index at 1 or above, because byte 0 is the string's length and
        // not a phoneme. When it holds, the phones are sent without a mark.
        if (pos >= 3 && text[pos - 2] != ' ') {
          r.code = -1;
          r.value = 0;
          walk.close();
          walk.flush(w, true);
        } else {
          // This record is stored for the word, and the output moves past the word's tokens with
          // it, but no phone item is made from it.
          PhoneRec pause{-1, -1, "-1", 2};
          walk.phone_to_item(&pause);
        }
      }
      ++word;
      ++mark;
    } else if (c == '*' || c == 0x9D) {
      PhoneRec& r = walk.current();
      const WordMark& m = context->wordMarks[std::min(mark, F2S_WORDS - 1)];
      if (c == 0x9D) {
        // Neither separator leads to a segment mark: the codes set here are not 0, and 150 and 0
        // both lie under the limit of 350 in send_phones.
        r.code = 7;
        r.value = 150;
      } else {
        r.code = m.mark == 'F' ? 36 : m.subMark != 0 ? 66 : 39;
        r.value = 0;
      }
      walk.close();
      // Counts the parts that must be buffered ahead of the word's last one. The flush after it
      // has atWord false, so it normally just opens the next record.
      ++context->pendingMarks;
      walk.flush(std::min(word, F2S_WORDS - 1), false);
    } else {
      // A digit starts a stretch that is not phones: it is skipped through the next blank, and
      // that blank does not end a word. In "12 a" the reading goes on at once with 'a'.
      if (c >= '0' && c <= '9') {
        while (pos <= text[0] && text[pos] != ' ') ++pos;
        ++pos;
        if (pos > text[0]) break;
      }
      // Ends a word without closing the record, so the phones of the next word are added to the
      // same one.
      if (text[pos] == '|') {
        ++word;
        ++mark;
      } else {
        append_phone(context, walk.current(), text[pos]);
      }
    }
  }
  // Given a word past the last one, this passes every token still left and sends the items after
  // them. put_sgm must then follow, because no further word will bring out the last segment mark.
  F2sAdvanceToken(context, context->tokenWordCount, nullptr);
  put_sgm(context);
  // The item that ended the sentence goes out after everything belonging to it, including the
  // unknown items and held items still waiting. curItem is then emptied so that it is not sent
  // again.
  if (context->itemAfterSentence) {
    if (context->endByItem) {
      context->status |= static_cast<uint8_t>(F2sFlushUnknown(context->task, context, context->unknownItems.get(), true));
      context->endByItem = 0;
      F2sSendHeld(context, context->outWord, nullptr, 0);
    }
    context->status |= static_cast<uint8_t>(F2sPutItem(context->task, &context->curItem));
    context->curItem = SycItemMake(SYC_NOP, 0);
    context->itemAfterSentence = 0;
  }
}

// The one way out for items: some kinds are used up here, others go on to SycPut. Callers OR the
// result into the context's status as a byte. It is 0 except for a failed write of a phone item
// and for SYC_FIN, which returns its own value.
int F2sPutItem(SycTask* task, SycItem* item) {
  auto* context = syc::ContextOf<F2sContext>(task);
  SycProcess* process = task->engine;
  const int full = f2s_full_typography(process);
  switch (item->kind) {
    case SYC_NULL: SycRelease(task, item); item->kind = SYC_NOP; return 0;
    case SYC_DIACR:
      if (SycItemValue(*item) != full) {
        SycMsg(process, SYC_LVL_ATTENTION,
               "[X%d]file2sp, warning : signalisation de texte sous typographie incorrecte\n", 3);
      }
      SycRelease(task, item);
      return 0;
    case SYC_ALPHA: {
      const int32_t v = SycItemValue(*item);
      // With full typography 0 is the one value accepted without a message, otherwise 0, 2 and 3
      // are. Either way the item is released and not passed on.
      if (full && v != 0) {
        SycMsg(process, SYC_LVL_ATTENTION,
               "[X%d]file2sp, warning : signalisation de texte sous jeux de caractere non PC-DOS\n", 4);
      } else if (!full && v != 0 && v != 2 && v != 3) {
        SycMsg(process, SYC_LVL_ATTENTION,
               "[X%d]file2sp, warning : signalisation de texte sous jeux de caractere incorrect\n", 5);
      }
      SycRelease(task, item);
      return 0;
    }
    case SYC_VOX: {
      // The value is read before SycPut takes the item, and the context is reset only after the
      // item has gone out, so it follows the output made under the old settings.
      int32_t v = SycItemValue(*item);
      SycPut(task, item);
      if (context != nullptr) F2sReset(task, context, &v);
      return 0;
    }
    case SYC_PRO:
      if (SycPut(task, item) < 0) {
        SycMsgWhere(task, F2S_OUT_SOURCE, 1913);
        SycMsg(process, SYC_LVL_ERREUR, "[X%d] erreur d'ecriture d'item .xte sur le stream de sortie\n", 2);
        return F2S_STATUS_WRITE;
      }
      return 0;
    case SYC_SGM: {
      // The unit is taken out before the item is released and put, since it is needed afterwards
      // to decide on the flush.
      const uint32_t unit = (static_cast<uint32_t>(SycItemValue(*item)) >> 16) & 0xFFFFu;
      if (item->length < 0) SycRelease(task, item);
      item->length = 0;
      SycPut(task, item);
      if (unit >= SYC_SGM_GRS) SykFlushed(task);
      return 0;
    }
    case SYC_PARAM: {
      const uint32_t v = static_cast<uint32_t>(SycItemValue(*item));
      // The high half comes first: 0x00050002 gives the pair 5, 2. The item is passed on when
      // F2sParam returns 0 or when there is no context, and otherwise it ends here.
      int16_t pair[2] = {static_cast<int16_t>(v >> 16), static_cast<int16_t>(v & 0xFFFF)};
      if (context == nullptr || F2sParam(process, context, pair) == 0) SycPut(task, item);
      return 0;
    }
    case SYC_NOP: SycRelease(task, item); return 0;
    case SYC_NIP_F2S:
      SycRelease(task, item);
      item->kind = SYC_NOP;
      SykFlushed(task);
      return 0;
    case SYC_FLUSH:
    case SYC_NIP:
      SycPut(task, item);
      SykFlushed(task);
      return 0;
    case SYC_FIN:
      if (context != nullptr) context->finSeen = 1;
      return SycItemValue(*item);
    case F2S_PARAGRAPH: return 0;
    default: SycPut(task, item); return 0;
  }
}

namespace {

// The xsc text of a rebuilt helper record: the buffered items' phones, a
// slash, the word's phones; every L followed by a double quote becomes a
// slash.
std::string rebuilt_xsc(const F2sContext* context, int word) {
  std::string xsc;
  for (int i = 0; i < context->outItemCount; ++i) xsc += std::string(context->outItems[i].record.text) + "/";
  xsc += "/";
  const bool mark = word < 0 || word >= context->wordCount || is_mark_word(context, word);
  const PhoneRec& phone = context->wordTrans[std::clamp(word, 0, F2S_WORDS - 1)].phone;
  xsc += mark || phone.len == 0 ? "%" : phone.text;
  for (size_t at; (at = xsc.find("L\"")) != std::string::npos;) xsc.replace(at, 2, "/");
  return xsc;
}

// The tag text: every category as its name and number, joined by "/".
std::string rebuilt_tag(const F2sContext* context, int word, int* uctag) {
  std::string tag;
  auto add = [&tag, uctag](int category) {
    if (!tag.empty()) tag += "/";
    if (category < 0) {
      tag += "-1";
      return;
    }
    const F2sTagName& name = f2s_tag_name(category);
    tag += std::string(name.name) + "(" + std::to_string(category) + ")";
    *uctag = name.uctag;
  };
  for (int i = 0; i < context->outItemCount; ++i) add(context->words[std::clamp(word, 0, F2S_WORDS - 1)].category);
  const bool mark = word < 0 || word >= context->wordCount || is_mark_word(context, word);
  if (mark) {
    tag += tag.empty() ? "%" : "/%";
  } else {
    add(context->words[word].category);
  }
  return tag;
}

}  // namespace

// Handles one item met in the text and takes charge of it on every path: it is read into the
// record, rebuilt, released or passed to F2sPutItem. The result is always 0, and failures show in
// the context's status instead.
int TestAndSendAnUnknownItem(F2sContext* context, int word, PhoneRec* record, SycItem item) {
  SycTask* task = context->task;
  if (item.kind == SYC_PRO && record != nullptr) {
    const uint8_t* payload = SycItemPayload(item);
    const int size = SycItemSize(item);
    // A payload shorter than its four-byte head leaves the record as it was. strnlen is bounded by
    // the bytes that remain, because the phones need not end with a zero.
    if (payload != nullptr && size >= 4) {
      record->code = static_cast<int16_t>(payload[0] | (payload[1] << 8));
      record->value = static_cast<int16_t>(payload[2] | (payload[3] << 8));
      const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(payload + 4), size - 4));
      record->len = std::min(n, 63);
      std::memcpy(record->text, payload + 4, static_cast<size_t>(record->len));
      record->text[record->len] = '\0';
    }
    SycRelease(task, &item);
    return 0;
  }
  if (item.kind == SYC_YYY_HLP) {
    if (item.length > 0) {
      SycMsg(task->engine, SYC_LVL_TRACE, " TestAndSendAnUnknownItem():: Double SycKeep necessary");
      SycKeep(task, &item);
    }
    LngHlpRecord old{};
    const int used = hlp_record_load(&old, item);
    cell* cells = cell_new();
    cell* rebuilt = cell_new();
    // If either cell can't be had, the other is freed and the item is released, so the helper item
    // is dropped and the output goes on.
    if (cells == nullptr || rebuilt == nullptr) {
      if (cells != nullptr) cell_free(cells);
      if (rebuilt != nullptr) cell_free(rebuilt);
      SycRelease(task, &item);
      return 0;
    }
    (void)used;
    yyy_hlp_unpack(cells, &old);
    const char* w = cell_pget(Lng_HLP_word, cells);
    cell* out = cells;
    // A helper record without a word is changed in place: the first character of synchro is put in
    // front of punct and the synchro key is removed, so "A" and "," become "A,". One with a word
    // is built anew from the keys below.
    if (w == nullptr) {
      const char* synchro = cell_pget(Lng_HLP_synchro, cells);
      const char* punct = cell_pget(Lng_HLP_punct, cells);
      if (synchro != nullptr && punct != nullptr && synchro[0] != '\0') {
        const std::string joined = std::string(1, synchro[0]) + punct;
        cell_pset(Lng_HLP_punct, joined.c_str(), cells);
        cell_zap_key(Lng_HLP_synchro, cells);
      }
    } else {
      cell_pset(Lng_HLP_word, w, rebuilt);
      if (const char* comment = cell_pget(Lng_HLP_comment, cells)) cell_pset(Lng_HLP_comment, comment, rebuilt);
      // The phones and the tag are written only where the old record had them, so a helper item
      // does not gain fields that were not asked for.
      if (cell_pget(Lng_HLP_xsc, cells) != nullptr) cell_pset(Lng_HLP_xsc, rebuilt_xsc(context, word).c_str(), rebuilt);
      int uctag = 0;
      if (cell_pget(Lng_HLP_tag, cells) != nullptr) {
        cell_pset(Lng_HLP_tag, rebuilt_tag(context, word, &uctag).c_str(), rebuilt);
      }
      const PhoneRec& phone = context->wordTrans[std::clamp(word, 0, F2S_WORDS - 1)].phone;
      // Code 0 is not written, so a phrase end shows as a missing proso key, while -1 is written
      // like other codes.
      if (phone.code != 0) cell_iset(Lng_HLP_proso, phone.code, rebuilt);
      if (uctag != 0) cell_iset(Lng_HLP_uctag, uctag, rebuilt);
      out = rebuilt;
    }
    SycRelease(task, &item);
    LngHlpRecord record;
    SycItem put{};
    // When packing fails nothing is sent, and the cells are freed all the same.
    if (yyy_hlp_pack(task, &put, &record, out, SYC_YYY_HLP) >= 0 && put.kind == SYC_YYY_HLP) {
      context->status |= static_cast<uint8_t>(F2sPutItem(task, &put));
    }
    cell_free(cells);
    cell_free(rebuilt);
    return 0;
  }
  if (item.kind == SYC_NOP) {
    SycRelease(task, &item);
    return 0;
  }
  context->status |= static_cast<uint8_t>(F2sPutItem(task, &item));
  return 0;
}

// Follows the same word count as F2sOutput: a blank after a digit does not end a word, and words
// of category 0 are stepped over. The two must stay in step, or the categories printed would
// belong to other words.
void TraceSentence(SycProcess* process, F2sContext* context) {
  const PStr* text = context->phoneText;
  int word = 0;
  for (int pos = 1; pos <= text[0]; ++pos) {
    const uint8_t c = text[pos];
    if (c == ' ') {
      if (pos > 1 && text[pos - 1] >= '0' && text[pos - 1] <= '9') {
        TracePrintf(process, context, " ");
        continue;
      }
      while (word < context->wordCount && context->words[word].category == 0) ++word;
      if (word < context->wordCount) {
        const PStr* lex = context->words[word].lex.get();
        if (lex != nullptr && lex[0] > 0 && InSet(context, PStrLast(lex), kSetGlued)) {
          TracePrintf(process, context, " ");
        } else {
          TracePrintf(process, context, " g%d ", context->words[word].category);
        }
      }
      ++word;
    } else if (context->tables.phones != nullptr && c >= 32) {
      const uint8_t* entry = context->tables.phones + 4 * (c - 32);
      // An entry that starts with 1 has no symbol to print. The array is cleared and one byte
      // longer than an entry, so the text is ended even when all four bytes are used.
      if (entry[0] != 1) {
        char symbol[5] = {};
        for (int i = 0; i < 4 && entry[i] > 1; ++i) symbol[i] = static_cast<char>(entry[i]);
        TracePrintf(process, context, "%s", symbol);
      }
    }
  }
  TracePrintf(process, context, "\n\n");
}
