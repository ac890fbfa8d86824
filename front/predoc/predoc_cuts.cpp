// Overlong words and sentences: a blank inserted into a word longer than
// the voice's limit, an artificial sentence end into a stretch of text that
// has none. Both keep every character and never cut into a notification
// mark or an embedded command.
#include <cstring>

#include "front/predoc/predoc.h"

namespace {

constexpr const char* kSource = "front/predoc/predoc_cuts";
constexpr const char* kTokenEnds = " ,.;!?\t\n\r";
constexpr const char* kAudioEnds = " ,;!?\t\n\r";
constexpr const char kAudio[] = "\\audio";
constexpr const char kPhone[] = "\\phone";
constexpr int kPhoneLimit = 256;
constexpr int kMarkedPhoneLimit = 261;

bool is_one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

bool starts_with(const PredocCtx* ctx, int i, const char* word) {
  const int n = static_cast<int>(std::strlen(word));
  return i + n <= ctx->length && std::memcmp(ctx->text + i, word, static_cast<size_t>(n)) == 0;
}

int step(const PredocCtx* ctx, int i) { return predoc_step(ctx, i); }

// End of the token from i: the first of `ends` outside marks.
int token_end(const PredocCtx* ctx, int i, const char* ends) {
  while (i < ctx->length && !is_one_of(ctx->text[i], ends)) i = step(ctx, i);
  return i;
}

// A cut at pos inside a token from start moves back to the start of a mark
// or command it would split.
int cut_before_mark(const PredocCtx* ctx, int start, int pos) {
  for (int i = start; i < pos; i = step(ctx, i)) {
    if (step(ctx, i) > pos) return i;
  }
  return pos;
}

void report(PredocCtx* ctx, int line, const char* text) {
  SycMsgWhere(ctx->task, kSource, line);
  SycMsg(ctx->task->engine, SYC_LVL_ATTENTION, "%s", text);
}

// Where the stretch [start, stop) ends a sentence: after the first empty
// line, else after the first sentence end, moved past the punctuation and
// line ends that follow; -1 when it holds none.
int sentence_end(const PredocCtx* ctx, int start, int stop) {
  int end = -1;
  for (int i = start; i < stop; i = step(ctx, i)) {
    if (starts_with(ctx, i, "\n\n")) {
      end = i + 2;
      break;
    }
    if (starts_with(ctx, i, "\r\n\r\n")) {
      end = i + 4;
      break;
    }
  }
  if (end < 0) {
    for (int i = start; i < stop; i = step(ctx, i)) {
      if (predoc_sentence_end_at(ctx, i)) {
        end = i + 1;
        break;
      }
    }
  }
  if (end < 0) return -1;
  while (end < ctx->length && is_one_of(ctx->text[end], ".;!?\r\n")) ++end;
  return end;
}

// Ends the sentence artificially inside [start, limit): after the last word
// that fits; the index behind the inserted end.
int insert_sentence_end(PredocCtx* ctx, int start, int limit) {
  int blank = -1;
  for (int i = start; i < limit; i = step(ctx, i)) {
    if (predoc_is_blank(ctx->text[i])) blank = i;
  }
  int word_end = blank;
  while (word_end > start && predoc_is_blank(ctx->text[word_end - 1])) --word_end;
  if (blank >= 0 && word_end > start) {
    if (!predoc_insert(ctx, word_end, " .", 2)) return limit;
    return word_end + 2;
  }
  // No word fits whole: the end goes into the word at the limit.
  int cut = cut_before_mark(ctx, start, limit);
  if (cut <= start) cut = step(ctx, start);
  if (!predoc_insert(ctx, cut, " . ", 3)) return limit;
  return cut + 3;
}

}  // namespace

void predoc_cut_long_words(PredocCtx* ctx) {
  for (int i = 0; i < ctx->length;) {
    if (is_one_of(ctx->text[i], kTokenEnds)) {
      ++i;
      continue;
    }
    const int start = i;
    const bool marked = ctx->text[i] == ctx->mark_char;
    const int body = marked ? predoc_mark_end(i, ctx->length) : i;
    if (starts_with(ctx, body, kAudio)) {
      i = token_end(ctx, body, kAudioEnds);
      continue;
    }
    const bool phone = starts_with(ctx, body, kPhone);
    const int limit = marked ? (phone ? kMarkedPhoneLimit : ctx->max_word + PREDOC_MARK_SIZE)
                             : (phone ? kPhoneLimit : ctx->max_word);
    const int end = token_end(ctx, i, kTokenEnds);
    if (end - start <= limit) {
      i = end;
      continue;
    }
    const int cut = cut_before_mark(ctx, start, start + limit);
    if (cut <= start) {
      // A command longer than the limit stays whole; the rest of the word
      // after it is measured on its own.
      i = step(ctx, start);
      continue;
    }
    report(ctx, __LINE__, "PREDOC: mot trop long, decoupe du mot.\n");
    if (!predoc_insert(ctx, cut, " ", 1)) return;
    i = cut + 1;  // the rest of the word is the next token
  }
}

void predoc_cut_long_sentences(PredocCtx* ctx) {
  int stretches = 0;
  for (int start = 0; ctx->length - start > ctx->max_sentence;) {
    ++stretches;
    const int limit = start + ctx->max_sentence;
    const int end = sentence_end(ctx, start, limit);
    if (end >= 0) {
      start = end;
      continue;
    }
    report(ctx, __LINE__, "PREDOC: phrase trop longue, decoupe de la phrase.\n");
    start = insert_sentence_end(ctx, start, limit);
  }
  ctx->split = stretches > 1;
}
