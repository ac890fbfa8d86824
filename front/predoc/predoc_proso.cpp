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

constexpr const char* kSeparators = " \t\n\r\v\f[,]";
constexpr int kShownCharacters = 64;
constexpr int kDefaultDuration = 100;
constexpr int kMaxDuration = 1000;
constexpr int kMaxPosition = 255;
constexpr int kMaxDurationStep = 127;
constexpr int kMaxPitchStep = 32767;
constexpr int kTokenSize = 64;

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
  ProsoTokens(const char* text, int length, char mark_char) : text_(text), length_(length), mark_char_(mark_char) {}

  bool Peek(Token* token) {
    if (!has_peeked_) has_peeked_ = Read(&peeked_);
    *token = peeked_;
    return has_peeked_;
  }
  bool Take(Token* token) {
    const bool got = Peek(token);
    has_peeked_ = false;
    return got;
  }

 private:
  bool is_separator(char c) const { return c == '\0' || std::strchr(kSeparators, c) != nullptr; }

  bool Read(Token* token) {
    *token = Token{};
    for (;;) {
      while (pos_ < length_ && is_separator(text_[pos_])) ++pos_;
      if (pos_ >= length_) return false;
      if (text_[pos_] == mark_char_) {
        unsigned char value[4] = {};
        const int end = predoc_mark_end(pos_, length_);
        std::memcpy(value, text_ + pos_ + 1, static_cast<size_t>(end - pos_ - 1));
        token->has_mark = true;
        token->mark = kvx::get_le32(value);
        pos_ = end;
        if (pos_ >= length_ || is_separator(text_[pos_])) continue;  // nothing left: the next token
      }
      token->text = text_ + pos_;
      while (pos_ < length_ && !is_separator(text_[pos_]) && text_[pos_] != mark_char_) ++pos_;
      token->length = static_cast<int>(text_ + pos_ - token->text);
      return true;
    }
  }

  const char* text_;
  int length_;
  char mark_char_;
  int pos_ = 0;
  Token peeked_;
  bool has_peeked_ = false;
};

bool begins_with_digit(const Token& t) { return t.length > 0 && t.text[0] >= '0' && t.text[0] <= '9'; }

bool equals(const Token& t, const char* word) {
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
  return predoc_parse_int(copy, false, value, &end) == PredocNumber::ok && *end == '\0';
}

int abs_difference(int32_t a, int32_t b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  return static_cast<int>(d < 0 ? (-d > INT32_MAX ? INT32_MAX : -d) : (d > INT32_MAX ? INT32_MAX : d));
}

class ProsoWriter {
 public:
  ProsoWriter(PredocCtx* ctx, const char* text, int length)
      : ctx_(ctx), tokens_(text, length, ctx->mark_char) {
    const int shown = length < kShownCharacters ? length : kShownCharacters;
    kvx::bounded_copy_n(shown_, sizeof shown_, text, static_cast<size_t>(shown));
  }

  void Run() {
    bool first = true;
    Token label;
    while (tokens_.Take(&label)) {
      if (label.has_mark && (first || after_label_)) PutMark(label.mark);
      first = false;
      if (!(is_silence_word(label) ? Silence() : Phone(label))) {
        SycMsg(ctx_->task->engine, SYC_LVL_ATTENTION, "%s%s...\n", "syntax error on prosodic entry : ", shown_);
        return;
      }
    }
  }

 private:
  bool TakeNumber(int32_t* value) {
    Token t;
    if (!tokens_.Take(&t)) return false;
    if (t.has_mark && after_label_) PutMark(t.mark);
    after_label_ = false;
    return token_number(t, value);
  }

  bool Silence() {
    after_label_ = true;
    int32_t ms;
    if (!TakeNumber(&ms)) return false;
    SycItem sil = SycItemMake(SYC_SIL, ms);
    SycPut(ctx_->task, &sil);
    return true;
  }

  bool Phone(const Token& label) {
    char name[kTokenSize];
    if (label.length >= kTokenSize) return false;
    std::memcpy(name, label.text, static_cast<size_t>(label.length));
    name[label.length] = '\0';
    const char* code = phone_label_code(ctx_->task->engine, predoc_voice_language(ctx_, ctx_->open_voice), name,
                                        static_cast<size_t>(label.length));
    if (code == nullptr) return false;
    after_label_ = true;

    unsigned char record[SYC_PHO_HEADER_SIZE + SYC_PHO_MAX_POINTS * SYC_PHO_POINT_SIZE] = {};
    record[2] = code[0] != '\0' ? static_cast<unsigned char>(code[0]) : ' ';
    record[3] = code[0] != '\0' && code[1] != '\0' ? static_cast<unsigned char>(code[1]) : ' ';
    int32_t duration = kDefaultDuration;
    int32_t pitch = 0;
    int points = 0;
    Token next;
    if (tokens_.Peek(&next) && begins_with_digit(next)) {
      if (!TakeNumber(&duration) || !TakeNumber(&pitch)) return false;
      if (duration < 0 || duration > kMaxDuration || pitch < INT16_MIN || pitch > INT16_MAX) return false;
      int32_t last_duration = duration;
      int32_t last_pitch = pitch;
      while (tokens_.Peek(&next) && begins_with_digit(next)) {
        int32_t position, point_duration, point_pitch;
        if (points == SYC_PHO_MAX_POINTS) return false;
        if (!TakeNumber(&position) || !TakeNumber(&point_duration) || !TakeNumber(&point_pitch)) return false;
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
    SycItem pho = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(SYC_PHO_HEADER_SIZE + points * SYC_PHO_POINT_SIZE),
                                     record);
    SycPut(ctx_->task, &pho);
    return true;
  }

  void PutMark(uint32_t value) {
    SycItem notif = SycItemMake(SYC_NOTIF, static_cast<int32_t>(value));
    SycPut(ctx_->task, &notif);
  }

  PredocCtx* ctx_;
  ProsoTokens tokens_;
  bool after_label_ = false;
  char shown_[kShownCharacters + 1];
};

}  // namespace

void predoc_put_proso(PredocCtx* ctx, char* text, int length) {
  ProsoWriter writer(ctx, text, length);
  writer.Run();
  ctx->proso = 0;
}
