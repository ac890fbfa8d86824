// volgrin's text input: text items in chunks, the cut of the text into
// sentences at their terminators, the "&" marks of kept items, and the
// kept items themselves.
#include <cstring>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "volgrin/volgrin.h"

namespace {

constexpr const char* kEnds = "!?.;";
constexpr const char* kEndRun = "!?.;-";

bool is_word_char(const Canal* canal, char c) { return c != '\0' && std::strchr(canal->WordChars, c) != nullptr; }

// Ends the sentence in SentText: dropped while sentences are to be skipped,
// else handed to the sentence stage.
void end_sentence(Canal* canal) {
  canal->SentText[canal->SentLen] = '\0';
  if (canal->SkipCount != 0) {
    --canal->SkipCount;
  } else {
    volgrin_sentence(canal);
  }
  canal->SentLen = 0;
}

// The line end of a text: a word character or a hyphen after a blank gets
// a blank after it; a hyphen after a letter is a line-break hyphen.
void close_line(Canal* canal, char* text) {
  const size_t length = std::strlen(text);
  if (length <= 2) return;
  const char last = text[length - 1];
  if (is_word_char(canal, last) || (last == '-' && text[length - 2] == ' ')) {
    text[length] = ' ';
    text[length + 1] = '\0';
  } else if (last == '-') {
    text[length - 1] = VOLGRIN_LINE_HYPHEN;
  }
}

// Walks the text into SentText, ending a sentence at each terminator run.
void walk(Canal* canal, const char* text) {
  const bool marks = text[0] == '&';
  for (size_t i = 0; text[i] != '\0';) {
    if (std::strchr(kEnds, text[i]) != nullptr) {
      size_t kept = 0;
      while (text[i] != '\0' && std::strchr(kEndRun, text[i]) != nullptr) {
        if (kept + 1 < VOLGRIN_SENT_END) canal->SentEnd[kept++] = text[i];
        ++i;
      }
      canal->SentEnd[kept] = '\0';
      canal->SentText[canal->SentLen] = '\0';
      if (marks) volgrin_insert_marks(canal, canal->SentText, text);
      canal->SentLen = static_cast<int32_t>(std::strlen(canal->SentText));
      end_sentence(canal);
      continue;
    }
    if (canal->SentLen >= static_cast<int32_t>(VOLGRIN_SENT_TEXT) - 1) {
      // A full sentence text takes nothing more.
      volgrin_too_long(canal->Engine);
    } else if (marks) {
      if (volgrin_insert_marks(canal, canal->SentText, text) != 0) ++canal->SentLen;
    } else {
      canal->SentText[canal->SentLen++] = text[i];
      canal->SentText[canal->SentLen] = '\0';
    }
    ++i;
  }
}

}  // namespace

void volgrin_too_long(SycProcess* engine) {
  SycMsg(engine, SYC_LVL_ATTENTION, "Error: Too long Sentence!\n %d words is maximum!\n", VOLGRIN_MAX_WORDS);
}


int volgrin_text_item(Canal* canal, SycItem* item) {
  if (item->kind != SYC_TXT) {
    if (item->length != 0) SycKeep(canal->Task, item);
    SycPut(canal->Task, item);
    return 1;
  }
  // The item holds its own copy of its payload (the item loop kept it).
  const uint8_t* payload = SycItemPayload(*item);
  const int size = payload != nullptr ? SycItemSize(*item) : 0;
  for (int at = 0; at < size;) {
    const int n = std::min(size - at, static_cast<int>(VOLGRIN_CHUNK));
    // One more byte than the chunk: the line end may gain a blank.
    char chunk[VOLGRIN_CHUNK + 2];
    std::memcpy(chunk, payload + at, static_cast<size_t>(n));
    chunk[n] = '\0';
    ucs_cp1251_to_cp866(chunk);
    volgrin_text_input(canal, item, chunk, 0);
    at += n;
  }
  SycRelease(canal->Task, item);
  return 1;
}

int volgrin_flush_text(Canal* canal, SycItem* item) { return volgrin_text_input(canal, item, nullptr, 1); }

int volgrin_text_input(Canal* canal, SycItem* item, char* text, int final) {
  if (item != nullptr && item->kind != SYC_TXT) volgrin_keep_item(canal, item);
  if (text != nullptr) volgrin_markup(canal, text);
  if (text != nullptr) {
    text[std::strcspn(text, "\r\n")] = '\0';
  }
  if (text != nullptr && text[0] != '\0') {
    close_line(canal, text);
    walk(canal, text);
  } else if (final == 1 && canal->SentLen != 0) {
    std::strcpy(canal->SentEnd, ".");
    end_sentence(canal);
  }
  return 1;
}

int volgrin_sentence_input(Canal* canal, char* text) { return volgrin_text_input(canal, nullptr, text, 0); }

int volgrin_insert_marks(Canal* canal, char* sentence, const char* text) {
  const size_t length = std::strlen(sentence);
  if (length >= VOLGRIN_SENT_TEXT - 1) {
    volgrin_too_long(canal->Engine);
    return 0;
  }
  size_t at = 0;
  for (size_t i = length; i >= 2; --i) {
    if (is_word_char(canal, sentence[i - 1])) {
      at = i;
      break;
    }
  }
  std::memmove(sentence + at + 1, sentence + at, length - at + 1);
  sentence[at] = text[0];
  return 1;
}

int volgrin_keep_item(Canal* canal, const SycItem* item) {
  // Only inline items are kept: a payload is released once passed on.
  if (!canal->BufNonTextSycItem || canal->PendCount >= VOLGRIN_PENDING || SycItemValue(*item) == 0 ||
      item->length != 0) {
    return 0;
  }
  canal->BufNonTextSycItem[canal->PendCount++] = *item;
  return 1;
}

int volgrin_pending_alloc(Canal* canal) {
  if (canal->BufNonTextSycItem) return 1;
  canal->BufNonTextSycItem.reset(new (std::nothrow) SycItem[VOLGRIN_PENDING]());
  if (!canal->BufNonTextSycItem) {
    SycMsg(canal->Engine, SYC_LVL_INTERVENTION, "Unsufficient Memory for Canal->BufNonTextSycItem\n");
    return 0;
  }
  canal->PendCount = 0;
  canal->PendSent = 0;
  return 1;
}

int volgrin_pending_release(Canal* canal) {
  if (canal->BufNonTextSycItem) {
    volgrin_send_pending(canal, 0, 1);
    canal->PendCount = 0;
    canal->PendSent = 0;
    canal->BufNonTextSycItem.reset();
  }
  return 1;
}

void volgrin_send_pending(Canal* canal, int word, int final) {
  if (!canal->BufNonTextSycItem || word < 0 || word >= static_cast<int>(canal->WordInfo.size())) return;
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(word)];
  if (info.Marks == 0) return;
  const int32_t last = final != 0 ? canal->PendCount : std::min(canal->PendCount, canal->PendSent + info.Marks);
  for (; canal->PendSent < last; ++canal->PendSent) {
    SycItem item = canal->BufNonTextSycItem[canal->PendSent];
    SycPut(canal->Task, &item);
  }
  info.Marks = 0;
  if (final != 0) {
    canal->PendCount = 0;
    canal->PendSent = 0;
  }
}
