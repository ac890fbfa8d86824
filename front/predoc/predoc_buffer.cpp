// The accumulation buffer of predoc: text chunks gathered into whole
// sentences, empty lines turned into paragraph and chapter marks, \proso
// blocks held until they are closed, and the flush.
//
// Every walk over the buffer steps over notification marks and embedded
// commands whole (predoc_step), so that their bytes are never taken for
// text and no cut ever falls inside one.
#include <cstring>

#include "front/predoc/predoc.h"
#include "front/predoc/predoc_cmd.h"

namespace {

constexpr const char* kSource = "front/predoc/predoc_buffer";
constexpr const char kProso[] = "\\proso";
constexpr int kProsoLength = sizeof kProso - 1;
constexpr const char kProsoOpen[] = "\\proso{";
constexpr int kProsoOpenLength = sizeof kProsoOpen - 1;

bool contains(const char* text, int length, const char* what, int n) {
  for (int i = 0; i + n <= length; ++i) {
    if (std::memcmp(text + i, what, static_cast<size_t>(n)) == 0) return true;
  }
  return false;
}

int step(const PredocCtx* ctx, int i) { return predoc_step(ctx, i); }

// The next index of a walk from i that steps over marks alone.
int mark_step(const PredocCtx* ctx, int i) {
  return ctx->text[i] == ctx->mark_char ? predoc_mark_end(i, ctx->length) : i + 1;
}

// The last index in [from, to) holding c outside marks, or -1.
int last_outside_marks(const PredocCtx* ctx, int from, int to, char c) {
  int found = -1;
  for (int i = 0; i < to; i = step(ctx, i)) {
    if (i >= from && ctx->text[i] == c) found = i;
  }
  return found;
}

// A cut at pos moves back to the start of the mark or command it would
// fall in, as long as what follows it still fits `room` bytes (a longer
// command is cut after all, outside marks).
int cut_outside_commands(const PredocCtx* ctx, int pos, int room) {
  const auto cut = [ctx, pos](auto next) {
    for (int i = 0; i < pos; i = next(ctx, i)) {
      if (next(ctx, i) > pos) return i;
    }
    return pos;
  };
  const int whole = cut(step);
  return ctx->length - whole <= room ? whole : cut(mark_step);
}

// Braces opened and not closed in the first n bytes.
int open_braces(const PredocCtx* ctx, int n) {
  int depth = 0;
  for (int i = 0; i < n; i = step(ctx, i)) {
    if (ctx->text[i] == '{') ++depth;
    if (ctx->text[i] == '}') --depth;
  }
  return depth;
}

// Removes the bytes 0, 3, 4 and 5 from a chunk, except the mark character
// and the four value bytes behind it (which may continue from the last
// chunk). The new length.
int strip_controls(PredocCtx* ctx, char* chunk, int n) {
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const char c = chunk[i];
    if (ctx->mark_bytes > 0) {
      --ctx->mark_bytes;
    } else if (c == ctx->mark_char) {
      ctx->mark_bytes = PREDOC_MARK_SIZE - 1;
    } else if (c == 0 || c == 3 || c == 4 || c == 5) {
      continue;
    }
    chunk[kept++] = c;
  }
  return kept;
}

// Appends bytes; a buffer that cannot take them is written out first.
void append(PredocCtx* ctx, const char* bytes, int n) {
  if (ctx->length + n > PREDOC_BUFFER_SIZE) predoc_write_front(ctx, ctx->length, false);
  if (n > PREDOC_BUFFER_SIZE) n = PREDOC_BUFFER_SIZE;
  std::memmove(ctx->text + ctx->length, bytes, static_cast<size_t>(n));
  ctx->length += n;
  ctx->text[ctx->length] = '\0';
}

// Drops the first n bytes.
void drop_front(PredocCtx* ctx, int n) {
  std::memmove(ctx->text, ctx->text + n, static_cast<size_t>(ctx->length - n));
  ctx->length -= n;
  ctx->text[ctx->length] = '\0';
}

void put_segment(PredocCtx* ctx, int unit, int number) {
  SycItem item = SycItemMake(SYC_SGM, (unit << 16) | static_cast<uint16_t>(number));
  SycPut(ctx->task, &item);
}

// Empty lines: the first after text ends a paragraph, the second a chapter.
void handle_empty_lines(PredocCtx* ctx) {
  int handled = 0;  // start of the text not yet written
  bool paragraph = false;
  for (int line = 0; line < ctx->length;) {
    int lf = line;
    while (lf < ctx->length && ctx->text[lf] != '\n') lf = step(ctx, lf);
    if (lf >= ctx->length) break;  // an unfinished line
    const int width = lf - line;
    if (width > 1 || (width == 1 && ctx->text[line] != '\r')) {
      ctx->blank_lines = 0;
    } else {
      ++ctx->blank_lines;
      if (ctx->blank_lines == 1) {
        predoc_scan(ctx, ctx->text + handled, line - handled);
        put_segment(ctx, SYC_SGM_PRG, ++ctx->paragraph_count);
        SykFlushed(ctx->task);
        paragraph = true;
      } else if (ctx->blank_lines == 2) {
        put_segment(ctx, SYC_SGM_CHP, ++ctx->chapter_count);
        SykFlushed(ctx->task);
      }
      handled = lf + 1;
    }
    line = lf + 1;
  }
  if (paragraph) drop_front(ctx, handled);
}

// Writes the buffer up to its last sentence end (with a line feed or a
// carriage return and line feed right behind it).
void write_sentences(PredocCtx* ctx) {
  int last = -1;
  for (int i = 0; i < ctx->length; i = step(ctx, i)) {
    if (predoc_sentence_end_at(ctx, i)) last = i;
  }
  if (last < 0) return;
  int end = last + 1;
  if (ctx->text[end] == '\n') {
    end += 1;
  } else if (ctx->text[end] == '\r' && end + 1 < ctx->length && ctx->text[end + 1] == '\n') {
    end += 2;
  }
  predoc_write_front(ctx, end, false);
}

void put_phrase_mark(PredocCtx* ctx) {
  if (ctx->split) put_segment(ctx, SYC_SGM_PHR, 0);
}

// A \proso block fills the buffer: the buffer is written up to a line end
// (closing the block there when it is still open) and the block goes on in
// a fresh buffer. The chunk is already at the buffer's end, from `chunk`.
void write_full_proso(PredocCtx* ctx, int chunk) {
  const int room = PREDOC_PROSO_FILL - 1 - chunk;
  int cut = room > 0 ? last_outside_marks(ctx, chunk, chunk + room < ctx->length ? chunk + room : ctx->length, '\n')
                     : -1;
  if (cut < 0) cut = last_outside_marks(ctx, 0, chunk, '\n');
  cut = cut >= 0 ? cut + 1 : chunk;
  const bool closed = open_braces(ctx, cut) > 0;
  predoc_write_front(ctx, cut, closed);
  if (closed) {
    if (!predoc_insert(ctx, 0, kProsoOpen, kProsoOpenLength)) {
      predoc_write_front(ctx, ctx->length, false);
    }
  }
  ctx->proso = contains(ctx->text, ctx->length, kProso, kProsoLength);
}

}  // namespace

int predoc_step(const PredocCtx* ctx, int i) {
  if (ctx->text[i] == ctx->mark_char) return predoc_mark_end(i, ctx->length);
  const int command = predoc_command_span(ctx->text + i, ctx->length - i);
  if (command > 0) return i + command;
  // A command that the next chunk of text may finish is not cut either, as
  // long as it is no longer than a chunk (longer, it is taken for text).
  if (command == PREDOC_COMMAND_OPEN && ctx->length - i <= PREDOC_CHUNK_SIZE) return ctx->length;
  return i + 1;
}

bool predoc_sentence_end_at(const PredocCtx* ctx, int i) {
  const char c = ctx->text[i];
  if (c != '.' && c != ';' && c != '!' && c != '?') return false;
  if (i + 1 >= ctx->length || !predoc_is_blank(ctx->text[i + 1])) return false;
  return !(c == '.' && i > 0 && ctx->text[i - 1] >= '0' && ctx->text[i - 1] <= '9');
}

bool predoc_insert(PredocCtx* ctx, int pos, const char* bytes, int n) {
  if (ctx->length + n > PREDOC_BUFFER_SIZE) return false;
  std::memmove(ctx->text + pos + n, ctx->text + pos, static_cast<size_t>(ctx->length - pos));
  std::memcpy(ctx->text + pos, bytes, static_cast<size_t>(n));
  ctx->length += n;
  ctx->text[ctx->length] = '\0';
  return true;
}

void predoc_write_front(PredocCtx* ctx, int n, bool close_brace) {
  if (n <= 0 && !close_brace) return;
  // The byte at n is lent to the closing brace while the front is written.
  const char lent = ctx->text[n];
  if (close_brace) ctx->text[n] = '}';
  predoc_scan(ctx, ctx->text, n + (close_brace ? 1 : 0));
  ctx->text[n] = lent;
  drop_front(ctx, n);
}

void predoc_clear_buffer(PredocCtx* ctx) {
  ctx->length = 0;
  ctx->text[0] = '\0';
  ctx->pending = 0;
  ctx->proso = 0;
  ctx->split = 0;
  ctx->mark_bytes = 0;
}

void predoc_read_chunk(PredocCtx* ctx) {
  char chunk[PREDOC_CHUNK_SIZE];
  const int want = ctx->pending < PREDOC_CHUNK_SIZE ? ctx->pending : PREDOC_CHUNK_SIZE;
  const int got = SycRead(ctx->task, chunk, want);
  if (got < 0) {
    predoc_clear_buffer(ctx);
    SycMsgWhere(ctx->task, kSource, __LINE__);
    SycMsg(ctx->task->engine, SYC_LVL_INTERVENTION, "PREDOC: erreur sur SycRead.\n");
    return;
  }
  ctx->pending = got == 0 ? 0 : ctx->pending - got;
  const int n = strip_controls(ctx, chunk, got);

  // "\proso" in the chunk, in the buffer, or across their junction.
  const int tail = ctx->length < kProsoLength ? ctx->length : kProsoLength - 1;
  char junction[2 * kProsoLength];
  const int head = n < kProsoLength - 1 ? n : kProsoLength - 1;
  std::memcpy(junction, ctx->text + ctx->length - tail, static_cast<size_t>(tail));
  std::memcpy(junction + tail, chunk, static_cast<size_t>(head));
  if (contains(chunk, n, kProso, kProsoLength) || contains(ctx->text, ctx->length, kProso, kProsoLength) ||
      contains(junction, tail + head, kProso, kProsoLength)) {
    ctx->proso = 1;
  }

  append(ctx, chunk, n);
  const int chunk_start = ctx->length - n;
  // What does not fit the buffer waits behind it, with a mark or command
  // the cut would split.
  char carry[2 * PREDOC_CHUNK_SIZE];
  int carry_length = 0;
  if (ctx->proso) {
    if (ctx->length > PREDOC_PROSO_FILL) write_full_proso(ctx, chunk_start);
  } else if (ctx->length > PREDOC_PLAIN_FILL) {
    const int keep = cut_outside_commands(ctx, chunk_start > PREDOC_PLAIN_FILL ? chunk_start : PREDOC_PLAIN_FILL,
                                          static_cast<int>(sizeof carry));
    carry_length = ctx->length - keep;
    std::memcpy(carry, ctx->text + keep, static_cast<size_t>(carry_length));
    ctx->length = keep;
    ctx->text[keep] = '\0';
  }
  if (ctx->proso) return;  // the block waits for its end or a flush

  predoc_cut_long_words(ctx);
  predoc_cut_long_sentences(ctx);
  handle_empty_lines(ctx);
  write_sentences(ctx);
  put_phrase_mark(ctx);
  ctx->blank_lines = 0;
  append(ctx, carry, carry_length);
}

void predoc_flush(PredocCtx* ctx) {
  if (ctx->length > 0) {
    if (ctx->proso) {
      if (std::memchr(ctx->text, '}', static_cast<size_t>(ctx->length)) == nullptr) append(ctx, "}", 1);
      predoc_scan(ctx, ctx->text, ctx->length);
    } else {
      handle_empty_lines(ctx);
      write_sentences(ctx);
      put_phrase_mark(ctx);
      predoc_scan(ctx, ctx->text, ctx->length);
    }
  }
  predoc_clear_buffer(ctx);
}
