// Splitting text items into words and separators.
#include <cstring>

#include "front/pretrait/syc_ptm.h"

namespace {

constexpr const char kSeparator[] = " ";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

void put_word(IniCtx* ctx, const char* word, int length) {
  SycItem item = SycItemWithPayload(SYC_PTM_WORD, static_cast<int16_t>(length), word);
  SycPut(ctx->task, &item);
}

void put_separator(IniCtx* ctx) {
  SycItem item = SycItemWithPayload(SYC_PTM_SEPR, 1, kSeparator);
  SycPut(ctx->task, &item);
}

// The unfinished word behind the last blank waits for the next text; a word
// too long to wait goes out in pieces of max_word characters.
void keep_pending(IniCtx* ctx, const char* carry, int length) {
  while (length > ctx->max_word) {
    put_word(ctx, carry, ctx->max_word);
    put_separator(ctx);
    carry += ctx->max_word;
    length -= ctx->max_word;
  }
  std::memcpy(ctx->word, carry, static_cast<size_t>(length));
  ctx->word[length] = '\0';
}

// True when nothing but blanks follows position i in text.
bool only_blanks_from(const char* text, int i, int length) {
  for (; i < length; ++i) {
    if (!is_blank(text[i])) return false;
  }
  return true;
}

// Walks the words and blank runs of text; true when it ended on a word
// hyphenated at the line end, now pending in ctx->word.
bool walk(IniCtx* ctx, const char* text, int length, bool carry_follows) {
  char word[INI_WORD_SIZE];
  for (int i = 0; i < length;) {
    if (is_blank(text[i])) {
      while (i < length && is_blank(text[i])) ++i;
      put_separator(ctx);
      continue;
    }
    int consumed = 0;
    const int code = ini_read_word(text + i, word, &consumed, ctx->max_word);
    ctx->state = static_cast<char>(code);
    i += consumed;
    if (code == INI_HYPHEN) {
      // Joined with the next text when the line end closes this text;
      // followed by more text, the word stands as written.
      if (!carry_follows && only_blanks_from(text, i, length)) {
        std::memcpy(ctx->word, word, static_cast<size_t>(consumed) + 1);
        return true;
      }
      ctx->state = text[i];
      put_word(ctx, word, consumed);
    } else if (code == INI_END_OF_TEXT || code == INI_AT_LIMIT) {
      put_word(ctx, word, consumed);
      put_separator(ctx);
    } else {
      put_word(ctx, word, consumed);
    }
  }
  return false;
}

}  // namespace

int ini_read_word(const char* text, char* word, int* consumed, int limit) {
  int n = 0;
  while (text[n] != '\0' && !is_blank(text[n]) && n < limit) {
    word[n] = text[n];
    ++n;
  }
  word[n] = '\0';
  *consumed = n;
  const char next = text[n];
  const bool hyphenated = n > 1 && n < limit && word[n - 1] == '-';
  if (next == '\0') return hyphenated ? INI_HYPHEN : INI_END_OF_TEXT;
  if (is_blank(next)) return hyphenated && is_line_end(next) ? static_cast<int>(INI_HYPHEN) : next;
  return INI_AT_LIMIT;
}

void ini_flush_word(IniCtx* ctx) {
  if (ctx->word[0] == '\0') return;
  put_word(ctx, ctx->word, static_cast<int>(std::strlen(ctx->word)));
  put_separator(ctx);
  ctx->word[0] = '\0';
}

void ini_split(IniCtx* ctx) {
  SycTask* task = ctx->task;
  int n = static_cast<int>(std::strlen(ctx->word));
  if (ctx->state == INI_STATE_HYPHEN && n > 0) ctx->word[--n] = '\0';
  if (ctx->state == INI_STATE_EXCEPTION) ctx->state = INI_STATE_NONE;

  char work[INI_READ_SIZE + 1];
  std::memcpy(work, ctx->word, static_cast<size_t>(n));
  const int want = ctx->pending < INI_READ_SIZE - n ? ctx->pending : INI_READ_SIZE - n;
  const int got = SycRead(task, work + n, want);
  if (got < 0) {
    ctx->pending = 0;
    SycMsgWhere(task, "front/pretrait/ini_split", __LINE__);
    SycMsg(task->engine, SYC_LVL_PERTE, "ERREUR SycRead\n");
    SycPutFin(task, 1808);
    return;
  }
  ctx->pending = got == 0 ? 0 : ctx->pending - got;
  // A NUL byte is no text: it is dropped.
  int length = n;
  for (int i = n; i < n + got; ++i) {
    if (work[i] != '\0') work[length++] = work[i];
  }
  work[length] = '\0';

  int cut = length;
  while (cut > 0 && !is_blank(work[cut - 1])) --cut;
  if (cut == 0) cut = length;  // no blank at all: nothing waits
  char carry[INI_READ_SIZE + 1];
  const int carry_length = length - cut;
  std::memcpy(carry, work + cut, static_cast<size_t>(carry_length));
  work[cut] = '\0';

  ctx->word[0] = '\0';
  if (!walk(ctx, work, cut, carry_length > 0)) keep_pending(ctx, carry, carry_length);
}
