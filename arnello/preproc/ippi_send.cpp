#include "arnello/preproc/ippi_send.h"

#include <iterator>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_tables.h"
#include "arnello/preproc/ippi_words.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

// The cells a markup string makes: its tokens less the tagged brackets
// "(FW" ... ")" (each tagged opening takes one closing with it).
int cells_of(const char* markup) {
  int tagged = 0;
  for (const char* p = markup; *p != '\0'; ++p) {
    const bool token_start = p == markup || ucs_is_blank(p[-1]);
    if (token_start && p[0] == '(' && p[1] != '\0' && !ucs_is_blank(p[1])) ++tagged;
  }
  return ucs_count_words(markup) - 2 * tagged;
}

// A known-words table with no words: the terminating pair alone.
constexpr const char* kNoKnownWords[] = {"", ""};

bool is_web_trailer(char c) {
  static constexpr char kTrailers[] = ">)}\"' \t\n\r],?;.:*!-\xA0\x84\x85\x95\x96\x97\x9B\xA6\xAD\xB7\xBB";
  return ucs_in_set(c, kTrailers);
}

}  // namespace

void ippi_send(PpxContext* ctx, const char* comment, const char* expansion, int extra) {
  if (cells_of(expansion) <= 0) {
    hlp_send_expansion(comment, ctx, "", 0, extra);
    return;
  }
  hlp_send_expansion(comment, ctx, expansion, ucs_count_words(expansion), extra);
}

void ippi_send_symbol(PpxContext* ctx, char c) {
  char reading[kIppiBufferSize] = "";
  IppiText out(reading, sizeof reading);
  out.group("(FW ", [&](IppiText& inner) {
    return ucs_append_char_name(inner.data(), inner.writable_cap(), c, ippi_symbol_names,
                                ucs_charsets[UCS_SYMBOLS]);
  });
  ippi_send(ctx, "_SYMBOL_", reading);
}

void ippi_send_placeholder(PpxContext* ctx) { hlp_send_punct("", "_GARBAGE_", ctx); }

int ippi_web_length(const char* text, int length) {
  while (length > 0 && is_web_trailer(text[length - 1])) --length;
  return length;
}

int ippi_read_web(IppiText& out, const PpxReadingMode& mode, const char* address) {
  char rest[kIppiBufferSize] = "";
  IppiText copy(rest, sizeof rest);
  copy.put(address);
  ucs_lower_latin1(rest);
  int words = ucs_expand_url_prefix(out.data(), out.reserving(4).writable_cap(), rest, ippi_url_readings);
  words += out.group("( ", [&](IppiText& inner) {
    return ucs_read_token(inner.data(), inner.writable_cap(), rest, mode, ippi_letter_names,
                          ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER], ucs_charsets[UCS_CONSONANTS],
                          ucs_charsets[UCS_VOWELS], ippi_symbol_names, ucs_charsets[UCS_SYMBOLS], ippi_digit_names,
                          ippi_cardinal_callback, ippi_ordinal_callback, ippi_read_word, kNoKnownWords,
                          static_cast<int>(std::size(kNoKnownWords)), ippi_at_reading);
  });
  return words;
}
