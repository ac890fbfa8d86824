// Writing the buffer's text: notification marks and embedded commands
// become items at their place, the text between them one SYC_TXT per line,
// converted into the voice's coding.
#include <cstring>

#include "base/byteio.h"
#include "front/predoc/predoc_cmd.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/ucs_codepage.h"

namespace {

// Splits buffered text into a stream of items that keeps the order of the source. predoc_scan
// looks for marks and backslash commands and, before it sends what it found, hands the plain text
// in front to predoc_put_lines. That function cuts the text at line feeds and at a maximum size,
// and put_piece converts, adjusts and sends each part. The unaccent table serves both this path
// and single bytes through predoc_unaccent_byte.
constexpr int kPieceMax = PREDOC_TEXT_SIZE - 1;
constexpr int kOwnArabicCoding = 24;

// Replacement of each byte from 128 in a text without diacritics; 0 drops
// the byte.
struct Unaccent {
  unsigned char table[128] = {};
  // Both ends of the range are included, and from must be at least 128 since the index is the byte
  // less 128. Bytes not set here keep 0 and are dropped.
  constexpr void set(int from, int to, char c) {
    for (int b = from; b <= to; ++b) table[b - 128] = static_cast<unsigned char>(c);
  }
  constexpr Unaccent() {
    set(0x82, 0x82, ',');
    set(0x83, 0x83, 'F');
    set(0x84, 0x84, ',');
    set(0x85, 0x85, '.');
    set(0x86, 0x87, '+');
    set(0x88, 0x88, '^');
    set(0x8A, 0x8A, 'S');
    set(0x8B, 0x8B, '<');
    set(0x8C, 0x8C, 'E');
    set(0x93, 0x94, '"');
    set(0x95, 0x95, '*');
    set(0x96, 0x97, '-');
    set(0x98, 0x98, '~');
    set(0x9A, 0x9A, 's');
    set(0x9B, 0x9B, '>');
    set(0x9C, 0x9C, 'e');
    set(0x9F, 0x9F, 'Y');
    set(0xA1, 0xA1, '!');
    set(0xA2, 0xA3, '$');
    set(0xA5, 0xA5, '$');
    set(0xAA, 0xAA, 'a');
    set(0xAB, 0xAB, '"');
    set(0xAD, 0xAD, '-');
    set(0xB2, 0xB2, '2');
    set(0xB3, 0xB3, '3');
    set(0xB5, 0xB5, 'm');
    set(0xB7, 0xB7, '*');
    set(0xB8, 0xB8, ',');
    set(0xB9, 0xB9, '1');
    set(0xBA, 0xBA, '0');
    set(0xBB, 0xBB, '"');
    set(0xBF, 0xBF, '?');
    set(0xC0, 0xC5, 'A');
    set(0xC6, 0xC6, 'E');
    set(0xC7, 0xC7, 'C');
    set(0xC8, 0xCB, 'E');
    set(0xCC, 0xCF, 'I');
    set(0xD0, 0xD0, 'D');
    set(0xD1, 0xD1, 'n');
    set(0xD2, 0xD6, 'O');
    set(0xD7, 0xD7, '*');
    set(0xD9, 0xDC, 'U');
    set(0xDD, 0xDD, 'Y');
    set(0xDF, 0xDF, 'b');
    set(0xE0, 0xE5, 'a');
    set(0xE6, 0xE6, 'e');
    set(0xE7, 0xE7, 'c');
    set(0xE8, 0xEB, 'e');
    set(0xEC, 0xEF, 'i');
    set(0xF1, 0xF1, 'n');
    set(0xF2, 0xF6, 'o');
    set(0xF7, 0xF7, '/');
    set(0xF9, 0xFC, 'u');
    set(0xFD, 0xFD, 'y');
    set(0xFF, 0xFF, 'y');
  }
};
constexpr Unaccent kUnaccent;

// Converts the piece into the voice's coding; the new length.
int convert(const PredocCtx* ctx, char* text, int length) {
  // Conversion works in place on zero-terminated text and may change the length, so callers must
  // go on with the returned one. Codings not named for the language leave the text as it is.
  const int coding = ctx->coding;
  switch (predoc_voice_language(ctx, ctx->voice)) {
    case SYC_LNG_RUSSIAN:
      if (coding != 27 && coding != SYC_VOX_CODING_NONE) return static_cast<int>(ucs_cp866_to_cp1251(text));
      break;
    case SYC_LNG_POLISH:
      if (coding == 26) return static_cast<int>(ucs_cp1250_to_latin2(text));
      break;
    case SYC_LNG_ARABIC:
      if (coding == 13) return static_cast<int>(ucs_iso8859_6_to_translit(text));
      if (coding == 28 || coding == SYC_VOX_CODING_NONE) return static_cast<int>(ucs_cp1256_to_translit(text));
      break;
    default:
      if (coding != 8 && coding != SYC_VOX_CODING_NONE) return static_cast<int>(ucs_cp437_to_cp1252(text));
      break;
  }
  return length;
}

// Arabic transliteration: a vowel that starts a line gets its glottal stop
// written in front ("al-" stays as it is). text has room for one more byte.
int mark_initial_vowel(char* text, int length) {
  // The length test must come first: strchr would find the terminator of an empty text and treat
  // it as a vowel. For example "abu" becomes "'abu".
  if (length == 0 || std::strchr("aui", text[0]) == nullptr || std::strncmp(text, "al-", 3) == 0) return length;
  // One more than the length is moved so that the terminating zero goes along.
  std::memmove(text + 1, text, static_cast<size_t>(length) + 1);
  text[0] = '\'';
  return length + 1;
}

int strip_diacritics(char* text, int length) {
  int n = 0;
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const unsigned char r = c < 128 ? c : kUnaccent.table[c - 128];
    // Writing never overtakes reading, so the same buffer serves for both: byte 0xE9 becomes e,
    // byte 0x80 disappears.
    if (r != 0) text[n++] = static_cast<char>(r);
  }
  text[n] = '\0';
  return n;
}

// One SYC_TXT from at most kPieceMax bytes of a line.
void put_piece(PredocCtx* ctx, const char* text, int length, bool line_start) {
  // The two extra bytes hold the terminating zero and the glottal stop that may be put in front.
  char out[kPieceMax + 2];
  int n = 0;
  for (int i = 0; i < length; ++i) {
    // Zero bytes are left out because the converters get no length and would take the first one as
    // the end.
    if (text[i] != '\0') out[n++] = text[i];
  }
  out[n] = '\0';
  // Conversion has to come first, as the vowel test reads the transliterated letters and the
  // unaccent table is applied to the converted bytes.
  if (ctx->convert) n = convert(ctx, out, n);
  if (predoc_voice_language(ctx, ctx->voice) == SYC_LNG_ARABIC && ctx->coding != kOwnArabicCoding && line_start) {
    n = mark_initial_vowel(out, n);
  }
  if (ctx->unaccent) n = strip_diacritics(out, n);
  // A piece can end up empty when its bytes were all zero or dropped, and then no item is sent.
  if (n == 0) return;
  SycItem item = SycItemWithPayload(SYC_TXT, static_cast<int16_t>(n), out);
  SycPut(ctx->task, &item);
}

}  // namespace

unsigned char predoc_unaccent_byte(unsigned char c) { return c < 128 ? c : kUnaccent.table[c - 128]; }

void predoc_put_lines(PredocCtx* ctx, const char* text, int length) {
  for (int i = 0; i < length;) {
    const void* lf = std::memchr(text + i, '\n', static_cast<size_t>(length - i));
    // The line feed belongs to the line it ends and travels in that line's last piece.
    const int line_end = lf != nullptr ? static_cast<int>(static_cast<const char*>(lf) - text) + 1 : length;
    for (int piece = i; piece < line_end; piece += kPieceMax) {
      const int n = line_end - piece < kPieceMax ? line_end - piece : kPieceMax;
      // Only the first piece of a line counts as its start. Text that follows a mark or a command
      // arrives in a new call and so counts as a line start too.
      put_piece(ctx, text + piece, n, piece == i);
    }
    i = line_end;
  }
}

void predoc_scan(PredocCtx* ctx, char* text, int length) {
  // The bytes from start up to i are plain text not yet sent. Each mark or command flushes them
  // and moves start behind itself.
  int start = 0;
  for (int i = 0; i < length;) {
    if (text[i] == ctx->mark_char) {
      // Scanning ends here, so a backslash further on is no longer read as a command; the last
      // call below sends the rest.
      if (length - i - 1 < PREDOC_MARK_SIZE - 1) break;  // an incomplete mark stays text
      predoc_put_lines(ctx, text + start, i - start);
      SycItem notif = SycItemMake(SYC_NOTIF, static_cast<int32_t>(kvx::get_le32(text + i + 1)));
      SycPut(ctx->task, &notif);
      i += PREDOC_MARK_SIZE;
      start = i;
      continue;
    }
    if (text[i] == '\\') {
      SycItem item;
      char* after = predoc_read_command(ctx->task->engine, ctx, text + i, &item, length - i);
      // A return just behind the backslash means no command was recognised. Since start is not
      // moved, the backslash goes out with the text around it.
      if (after == text + i + 1) {
        ++i;  // no command: the backslash stays in the text
        continue;
      }
      predoc_put_lines(ctx, text + start, i - start);
      // A command may be consumed without giving an item; its characters still leave the text.
      if (item.kind != SYC_NULL) predoc_dispatch(ctx, &item, PredocOrigin::command);
      i = static_cast<int>(after - text);
      start = i;
      continue;
    }
    ++i;
  }
  predoc_put_lines(ctx, text + start, length - start);
}
