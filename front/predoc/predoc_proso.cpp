// Prosodic entries of a \proso block: phone labels with a duration, a pitch
// and up to ten points, and pauses, written as SYC_PHO and SYC_SIL items.
#include <cstring>
#include <initializer_list>

#include "base/bounded.h"
#include "base/byteio.h"
#include "front/predoc/predoc_cmd.h"
#include "front/predoc/predoc_number.h"
#include "global/appl/except.h"

namespace {

// Reads a block of prosodic entries and writes each as one item. ProsoTokens cuts the text and
// attaches notification marks to the token that follows, with one token of look-ahead. ProsoWriter
// takes a label, then uses the look-ahead to see whether numbers belong to it or the next entry
// begins. An entry's item is put only after its numbers have been read and checked, so a mark
// among them goes out ahead of it. The first bad entry stops the run, while items already put stay
// in the stream.
constexpr const char* kSeparators = " \t\n\r\v\f[,]";
constexpr int kShownCharacters = 64;
constexpr int kDefaultDuration = 100;
constexpr int kMaxDuration = 1000;
constexpr int kMaxPosition = 255;
// Steps between points are stored as a signed byte for duration and as 16 bits for pitch, which is
// why both are bounded.
constexpr int kMaxDurationStep = 127;
constexpr int kMaxPitchStep = 32767;
constexpr int kTokenSize = 64;

// The text points into the block and has no terminating zero, so length must be used and the block
// must outlive the token.
struct Token {
  const char* text = nullptr;
  int length = 0;
  bool has_mark = false;
  uint32_t mark = 0;
};

// Cuts the block into tokens; a token that starts with the mark character
// loses the mark's five bytes (whatever the four value bytes hold).
class ProsoTokens {
 public:
  ProsoTokens(const char* text, int length, char mark_char) : m_text(text), m_length(length), m_markChar(mark_char) {}

  bool Peek(Token* token) {
    // Repeated peeks return the same token until Take clears the flag. At the end of the block
    // Read fails again on each call.
    if (!m_hasPeeked) m_hasPeeked = Read(&m_peeked);
    *token = m_peeked;
    return m_hasPeeked;
  }
  bool Take(Token* token) {
    const bool got = Peek(token);
    m_hasPeeked = false;
    return got;
  }

 private:
  bool is_separator(char c) const { return c == '\0' || std::strchr(kSeparators, c) != nullptr; }

  bool Read(Token* token) {
    *token = Token{};
    for (;;) {
      while (m_pos < m_length && is_separator(m_text[m_pos])) ++m_pos;
      if (m_pos >= m_length) return false;
      if (m_text[m_pos] == m_markChar) {
        unsigned char value[4] = {};
        const int end = predoc_mark_end(m_pos, m_length);
        // Value bytes that are not copied stay 0 from the initialiser, so the little-endian value
        // is defined whatever end comes back.
        std::memcpy(value, m_text + m_pos + 1, static_cast<size_t>(end - m_pos - 1));
        token->has_mark = true;
        token->mark = kvx::get_le32(value);
        m_pos = end;
        // The mark is already stored in the token and survives the loop, so it is attached to the
        // next token. A second mark met on the way replaces its value.
        if (m_pos >= m_length || is_separator(m_text[m_pos])) continue;  // nothing left: the next token
      }
      token->text = m_text + m_pos;
      while (m_pos < m_length && !is_separator(m_text[m_pos]) && m_text[m_pos] != m_markChar) ++m_pos;
      token->length = static_cast<int>(m_text + m_pos - token->text);
      return true;
    }
  }

  const char* m_text;
  int m_length;
  char m_markChar;
  int m_pos = 0;
  Token m_peeked;
  bool m_hasPeeked = false;
};

bool begins_with_digit(const Token& t) { return t.length > 0 && t.text[0] >= '0' && t.text[0] <= '9'; }

bool equals(const Token& t, const char* word) {
  // The length test comes first so that a mere prefix such as "si" does not match "sil".
  return static_cast<size_t>(t.length) == std::strlen(word) && std::strncmp(t.text, word, t.length) == 0;
}

bool is_silence_word(const Token& t) {
  for (const char* w : {"sil", "SIL", "silence", "SILENCE", "Silence"}) {
    if (equals(t, w)) return true;
  }
  return false;
}

// The whole token as a number.
bool token_number(const Token& t, int32_t* value) {
  char copy[kTokenSize];
  if (t.length <= 0 || t.length >= kTokenSize) return false;
  std::memcpy(copy, t.text, static_cast<size_t>(t.length));
  copy[t.length] = '\0';
  const char* end;
  // The number must reach the terminator, so "12a" is refused. Tokens of 64 characters or more
  // were turned away above.
  return predoc_parse_int(copy, false, value, &end) == PredocNumber::ok && *end == '\0';
}

int abs_difference(int32_t a, int32_t b) {
  // The subtraction is done in 64 bits because a point's pitch may be any 32-bit number here;
  // 2147483647 less -1 would wrap in 32 bits and is clamped instead.
  const int64_t d = static_cast<int64_t>(a) - b;
  return static_cast<int>(d < 0 ? (-d > INT32_MAX ? INT32_MAX : -d) : (d > INT32_MAX ? INT32_MAX : d));
}

class ProsoWriter {
 public:
  ProsoWriter(PredocCtx* ctx, const char* text, int length)
      : m_ctx(ctx), m_tokens(text, length, ctx->mark_char) {
    const int shown = length < kShownCharacters ? length : kShownCharacters;
    kvx::bounded_copy_n(m_shown, sizeof m_shown, text, static_cast<size_t>(shown));
  }

  void Run() {
    bool first = true;
    Token label;
    while (m_tokens.Take(&label)) {
      // A mark in front of a label is written if it opens the block or if the entry before had no
      // numbers, as m_afterLabel is then still set.
      if (label.has_mark && (first || m_afterLabel)) PutMark(label.mark);
      first = false;
      if (!(is_silence_word(label) ? Silence() : Phone(label))) {
        SycMsg(m_ctx->task->engine, SYC_LVL_ATTENTION, "%s%s...\n", "syntax error on prosodic entry : ", m_shown);
        return;
      }
    }
  }

 private:
  bool TakeNumber(int32_t* value) {
    Token t;
    if (!m_tokens.Take(&t)) return false;
    if (t.has_mark && m_afterLabel) PutMark(t.mark);
    // Cleared after the first number, so of an entry's numbers only the first can send its mark.
    m_afterLabel = false;
    return token_number(t, value);
  }

  bool Silence() {
    m_afterLabel = true;
    int32_t ms;
    if (!TakeNumber(&ms)) return false;
    SycItem sil = SycItemMake(SYC_SIL, ms);
    SycPut(m_ctx->task, &sil);
    return true;
  }

  bool Phone(const Token& label) {
    char name[kTokenSize];
    if (label.length >= kTokenSize) return false;
    std::memcpy(name, label.text, static_cast<size_t>(label.length));
    name[label.length] = '\0';
    const char* code = phone_label_code(m_ctx->task->engine, predoc_voice_language(m_ctx, m_ctx->open_voice), name,
                                        static_cast<size_t>(label.length));
    if (code == nullptr) return false;
    m_afterLabel = true;

    unsigned char record[SYC_PHO_HEADER_SIZE + SYC_PHO_MAX_POINTS * SYC_PHO_POINT_SIZE] = {};
    // The code fills two bytes, padded with spaces when it is shorter.
    record[2] = code[0] != '\0' ? static_cast<unsigned char>(code[0]) : ' ';
    record[3] = code[0] != '\0' && code[1] != '\0' ? static_cast<unsigned char>(code[1]) : ' ';
    int32_t duration = kDefaultDuration;
    int32_t pitch = 0;
    int points = 0;
    Token next;
    // The first character alone decides: a token starting with a digit is the duration, anything
    // else is the next label. The pitch is taken without this test and may therefore carry a sign,
    // as in "90 -20".
    if (m_tokens.Peek(&next) && begins_with_digit(next)) {
      if (!TakeNumber(&duration) || !TakeNumber(&pitch)) return false;
      if (duration < 0 || duration > kMaxDuration || pitch < INT16_MIN || pitch > INT16_MAX) return false;
      int32_t last_duration = duration;
      int32_t last_pitch = pitch;
      while (m_tokens.Peek(&next) && begins_with_digit(next)) {
        int32_t position, point_duration, point_pitch;
        if (points == SYC_PHO_MAX_POINTS) return false;
        if (!TakeNumber(&position) || !TakeNumber(&point_duration) || !TakeNumber(&point_pitch)) return false;
        // Steps are measured from the previous point, or from the entry's own duration and pitch
        // for the first one. After "100 120" the point "50 110 100" is stored as position 50,
        // duration step 10 and pitch step -20, the last as bytes EC FF.
        if (position < 0 || position > kMaxPosition || point_duration < 0 || point_duration > kMaxDuration ||
            abs_difference(point_duration, last_duration) > kMaxDurationStep ||
            abs_difference(point_pitch, last_pitch) > kMaxPitchStep) {
          return false;
        }
        unsigned char* p = record + SYC_PHO_HEADER_SIZE + points * SYC_PHO_POINT_SIZE;
        p[0] = static_cast<unsigned char>(position);
        p[1] = static_cast<unsigned char>(static_cast<int8_t>(point_duration - last_duration));
        kvx::put_le16(p + 2, static_cast<uint16_t>(point_pitch - last_pitch));
        last_duration = point_duration;
        last_pitch = point_pitch;
        ++points;
      }
    }
    kvx::put_le16(record, static_cast<uint16_t>(points));
    kvx::put_le16(record + 4, static_cast<uint16_t>(duration));
    kvx::put_le16(record + 6, static_cast<uint16_t>(pitch));
    // Only the header and the points in use are sent, not the whole record.
    SycItem pho = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(SYC_PHO_HEADER_SIZE + points * SYC_PHO_POINT_SIZE),
                                     record);
    SycPut(m_ctx->task, &pho);
    return true;
  }

  void PutMark(uint32_t value) {
    SycItem notif = SycItemMake(SYC_NOTIF, static_cast<int32_t>(value));
    SycPut(m_ctx->task, &notif);
  }

  PredocCtx* m_ctx;
  ProsoTokens m_tokens;
  bool m_afterLabel = false;
  char m_shown[kShownCharacters + 1];
};

}  // namespace

void predoc_put_proso(PredocCtx* ctx, char* text, int length) {
  ProsoWriter writer(ctx, text, length);
  writer.Run();
  // The block is closed even when a syntax error cut the run short.
  ctx->proso = 0;
}
