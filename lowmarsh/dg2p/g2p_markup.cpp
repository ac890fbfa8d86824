// The phonetic input and prosody markup converter (see g2p_markup.h).
#include "lowmarsh/dg2p/g2p_markup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Rewrites text spelled in phonetic symbol names into phoneme codes, carrying along any bracketed
// duration and pitch points. markup_convert drives the work: markup_token scans one token into a
// MarkupToken, markup_lookup finds its replacement by binary search, and the result is built as
// one piece that is written whole or not at all. A name grows while the table still has an entry
// beginning that way, so the table decides both where a token ends and what it becomes. Where a
// name stands for two phonemes, duration and points are divided between them. Unknown input
// produces no output but still counts as consumed.
struct Symbol {
  const char* name;
  const char* replacement;
};

// Sorted by byte value (binary search). A replacement of several codes
// carries the duration share of each after '|'.
constexpr Symbol kSymbols[MARKUP_SYMBOL_COUNT] = {
    {"\"", "\""}, {"#", "#"},         {"$", "$"},         {"'", "'"},         {"'2", "`"},        {"*!", "!"},
    {"*,", ","},  {"*.", "."},        {"*:", ":"},        {"*;", ";"},        {"*?", "?"},        {".", "-"},
    {"?", "?"},   {"A", "A"},         {"A%~", "\x83"},    {"A&u", "@"},       {"E", "E"},         {"E%~", "\x88"},
    {"E&i", "J"}, {"E+", "\x99"},     {"E+%~", "\x96"},   {"E:", "\x90"},     {"G", "G"},         {"I", "I"},
    {"O", "O"},   {"O%~", "\x93"},    {"S", "S"},         {"V", "V"},         {"Z", "Z"},         {"^", "^"},
    {"^&y", "Y"}, {"_", "_"},         {"a", "a"},         {"b", "b"},         {"d", "d"},         {"e", "e"},
    {"e+", "\x94"}, {"f", "f"},       {"g", "g"},         {"h", "h"},         {"i", "i"},         {"j", "j"},
    {"k", "k"},   {"l", "l"},         {"m", "m"},         {"n", "n"},         {"nK", "N"},        {"n~", "nj|53:47"},
    {"o", "o"},   {"p", "p"},         {"r", "r"},         {"s", "s"},         {"t", "t"},         {"u", "u"},
    {"v", "v"},   {"w", "w"},         {"x", "H"},         {"y", "y"},         {"z", "z"},
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether some name of the table starts with the text.
bool some_name_starts_with(const std::string& text) {
  for (const Symbol& s : kSymbols) {
    // Comparing only text.size() characters makes this a prefix test: "A%" passes because of
    // "A%~", while "A~" does not.
    if (std::strncmp(s.name, text.c_str(), text.size()) == 0) return true;
  }
  return false;
}

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// A signed decimal number at p: its text (empty when none) and its end.
const char* number_text(const char* p, std::string* text) {
  text->clear();
  if (*p == '+' || *p == '-') *text += *p++;
  while (is_digit(*p)) *text += *p++;
  // A sign without digits is no number; p steps back so that the sign stays unread for the caller.
  if (*text == "+" || *text == "-") {
    --p;
    text->clear();
  }
  return p;
}

}  // namespace

int MarkupToken::set_name(const char* text, int length) {
  if (length > MARKUP_NAME_MAX) return -2;
  std::memcpy(name, text, static_cast<size_t>(length));
  name[length] = '\0';
  mode = 0;
  duration = 0;
  point_count = 0;
  group = false;
  return 0;
}

int MarkupToken::set_duration(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  // strtol gives 0 both for "0" and for text without digits, and the first character tells them
  // apart. "+0" and "-0" are turned down too, and duration then keeps its earlier value.
  if (value == 0 && text[0] != '0') {
    mode = 0;
    return -1;
  }
  // Clamping before the cast holds a large number at the limit instead of letting it wrap: 40000
  // becomes 32767.
  duration = static_cast<int16_t>(std::clamp<long>(value, -32768, 32767));
  mode = text[0] == '+' || text[0] == '-' ? 2 : 1;
  return 0;
}

int MarkupToken::add_point(const char* text) {
  if (point_count >= MARKUP_POINTS_MAX) return -1;
  points[point_count].time = static_cast<int16_t>(std::clamp<long>(std::strtol(text, nullptr, 10), -32768, 32767));
  // The value stays 0 unless set_last_value follows, as for a point written "(20)".
  points[point_count].value = 0;
  ++point_count;
  return 0;
}

int MarkupToken::set_last_value(const char* text) {
  if (point_count == 0) return -1;
  points[point_count - 1].value =
      static_cast<int16_t>(std::clamp<long>(std::strtol(text, nullptr, 10), -32768, 32767));
  return 0;
}

const char* markup_lookup(const char* name) {
  const Symbol* end = kSymbols + MARKUP_SYMBOL_COUNT;
  // The table has to follow strcmp order. An entry out of place could be missed here even though
  // the linear scan in some_name_starts_with still finds it.
  const Symbol* it = std::lower_bound(kSymbols, end, name, [](const Symbol& s, const char* n) {
    return std::strcmp(s.name, n) < 0;
  });
  return it != end && std::strcmp(it->name, name) == 0 ? it->replacement : nullptr;
}

int markup_symbol_count() { return MARKUP_SYMBOL_COUNT; }

const char* markup_symbol_name(int index) {
  return index >= 0 && index < MARKUP_SYMBOL_COUNT ? kSymbols[index].name : nullptr;
}

const char* markup_symbol_replacement(int index) {
  return index >= 0 && index < MARKUP_SYMBOL_COUNT ? kSymbols[index].replacement : nullptr;
}

int markup_token(const char* in, MarkupToken* token, int* name_at, int* length) {
  const char* p = skip_blanks(in);
  if (*p == '\0') return 1;
  const char* name = p;
  // The longest spelling the table allows here.
  std::string text;
  while (*p != '\0' && !is_blank(*p) && *p != '[' && some_name_starts_with(text + *p)) text += *p++;
  if (text.empty()) {
    // A name in quotes after a percent sign matches nothing: it is read
    // whole and produces nothing.
    if (*p == '%' && p[1] == '"') {
      // Without this case the quote mark and the letters after it would be read as symbols, since
      // many of them are names in the table. With no closing quote the rest of the input is taken.
      p += 2;
      while (*p != '\0' && *p != '"') ++p;
      if (*p == '"') ++p;
      *name_at = static_cast<int>(name - in);
      *length = static_cast<int>(p - in) - 1;
      token->set_name("", 0);
      return 0;
    }
    return -1;
  }
  // The text may be only the beginning of a name: "A%" before a blank is taken whole,
  // markup_lookup finds nothing and the token gives no output. The longest name has four
  // characters, so the length limit is not reached.
  if (token->set_name(text.c_str(), static_cast<int>(text.size())) != 0) return -1;
  if (*p == '[') {
    const char* q = skip_blanks(p + 1);
    std::string number;
    q = number_text(q, &number);
    if (!number.empty()) token->set_duration(number.c_str());
    q = skip_blanks(q);
    while (*q == '(') {
      q = number_text(skip_blanks(q + 1), &number);
      // A missing time counts as 0, so "(,120)" is a point at time 0 with value 120.
      token->add_point(number.empty() ? "0" : number.c_str());
      q = skip_blanks(q);
      if (*q == ',') q = skip_blanks(q + 1);
      q = number_text(q, &number);
      if (!number.empty()) token->set_last_value(number.c_str());
      q = skip_blanks(q);
      if (*q == ')') ++q;
      q = skip_blanks(q);
    }
    // The closing bracket may be missing. The token ends wherever the group stopped making sense,
    // and the text from there is scanned as further tokens.
    if (*q == ']') ++q;
    p = q;
    token->point_count = std::min<uint8_t>(token->point_count, MARKUP_POINTS_MAX);
    *name_at = static_cast<int>(name - in);
    *length = static_cast<int>(p - in) - 1;
    token->group = true;
    return 0;
  }
  *name_at = static_cast<int>(name - in);
  *length = static_cast<int>(p - in) - 1;
  return 0;
}

int16_t markup_convert(char* out, int limit, const char* in) {
  out[0] = '\0';
  int written = 0;
  int consumed = 0;
  const int input_length = static_cast<int>(std::strlen(in));
  while (consumed < input_length) {
    MarkupToken token;
    int name_at = 0;
    int length = 0;
    const int result = markup_token(in + consumed, &token, &name_at, &length);
    if (result == 1) {
      // Only blanks were left; they count as consumed.
      consumed = input_length;
      break;
    }
    // markup_token sets no length on failure. If blanks precede the bad character, consumed still
    // stands on the first blank, so one blank goes per round until the character itself is passed.
    if (result < 0) {
      ++consumed;  // a character that starts no token is skipped
      continue;
    }
    consumed += length + 1;
    const char* replacement = token.name[0] != '\0' ? markup_lookup(token.name) : nullptr;
    if (replacement == nullptr) continue;
    // Only the part before the bar is output; the part after it holds the shares, as in
    // "nj|53:47".
    const char* bar = std::strchr(replacement, '|');
    const std::string codes(replacement, bar != nullptr ? static_cast<size_t>(bar - replacement) : std::strlen(replacement));
    std::string piece;
    char buffer[32];
    const bool markup = token.group;
    if (!markup) {
      piece = codes;
    } else if (codes.size() == 1) {
      piece = codes;
      if (token.mode == 1) {
        std::snprintf(buffer, sizeof buffer, "[%u", static_cast<unsigned>(static_cast<uint16_t>(token.duration)));
      } else if (token.mode == 2) {
        std::snprintf(buffer, sizeof buffer, "[%+d", token.duration);
      } else {
        std::snprintf(buffer, sizeof buffer, "[");
      }
      piece += buffer;
      for (int i = 0; i < token.point_count; ++i) {
        // Times keep their sign, but values go out as unsigned 16-bit numbers: -5 is written as
        // 65531.
        std::snprintf(buffer, sizeof buffer, "(%d,%u)", token.points[i].time,
                      static_cast<unsigned>(static_cast<uint16_t>(token.points[i].value)));
        piece += buffer;
      }
      piece += "]";
    } else {
      // The shares of the phonemes, in percent.
      int shares[8] = {};
      const char* q = bar != nullptr ? bar + 1 : "";
      for (size_t i = 0; i < codes.size() && i < 8; ++i) {
        // atoi stops at the colon, so "53:47" gives 53 and then 47. A code without a share gets 0.
        shares[i] = std::atoi(q);
        q = std::strchr(q, ':');
        q = q != nullptr ? q + 1 : "";
      }
      int before = 0;  // duration of the phonemes so far
      int point = 0;
      for (size_t i = 0; i < codes.size() && i < 8; ++i) {
        piece += codes[i];
        if (token.mode == 1) {
          // Adding 50 rounds to the nearest unit, for each phoneme on its own: a duration of 50
          // gives 27 and 24.
          const int d = (token.duration * shares[i] + 50) / 100;
          std::snprintf(buffer, sizeof buffer, "[%u", static_cast<unsigned>(d));
          piece += buffer;
          const int upto = before + d;
          // Times are rewritten relative to the start of the phoneme they fall in, so
          // "n~[100(20,110)(80,120)]" becomes "n[53(20,110)]j[47(27,120)]". The index point runs
          // on across phonemes, so points need rising times; one beyond the total is not written.
          for (; point < token.point_count && token.points[point].time <= upto; ++point) {
            std::snprintf(buffer, sizeof buffer, "(%d,%u)", token.points[point].time - before,
                          static_cast<unsigned>(static_cast<uint16_t>(token.points[point].value)));
            piece += buffer;
          }
          piece += "]";
          before = upto;
        } else if (token.mode == 2) {
          // Division truncates towards zero, so the half has to carry the sign of the duration:
          // -10 at 53 percent is -580 / 100, which is -5.
          const int d = (token.duration * shares[i] + (token.duration < 0 ? -50 : 50)) / 100;
          std::snprintf(buffer, sizeof buffer, i == 0 ? "[%+d" : "[%+d]", d);
          piece += buffer;
          // A relative duration gives no phoneme boundary to compare times with, so all points
          // stay with the first phoneme, unshifted: "n~[+10(5,100)]" becomes "n[+5(5,100)]j[+5]".
          if (i == 0) {
            for (int k = 0; k < token.point_count; ++k) {
              std::snprintf(buffer, sizeof buffer, "(%d,%u)", token.points[k].time,
                            static_cast<unsigned>(static_cast<uint16_t>(token.points[k].value)));
              piece += buffer;
            }
            piece += "]";
          }
        } else if (i == 0) {
          // Without a duration only the first phoneme gets a group: "n~[(5,100)]" becomes
          // "n[(5,100)]j".
          piece += "[";
          for (int k = 0; k < token.point_count; ++k) {
            std::snprintf(buffer, sizeof buffer, "(%d,%u)", token.points[k].time,
                          static_cast<unsigned>(static_cast<uint16_t>(token.points[k].value)));
            piece += buffer;
          }
          piece += "]";
        }
      }
    }
    // With >= the terminator also fits within limit characters, and a group is never cut in the
    // middle.
    if (written + static_cast<int>(piece.size()) >= limit) break;  // counted as consumed, not written
    std::memcpy(out + written, piece.data(), piece.size());
    written += static_cast<int>(piece.size());
    out[written] = '\0';
  }
  return static_cast<int16_t>(std::min(consumed, 32767));
}
