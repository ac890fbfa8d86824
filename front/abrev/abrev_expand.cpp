// Expansion of one word by an abbreviation table (see abrev_expand.h).
#include "front/abrev/abrev_expand.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_separator(char c) { return c != '\0' && std::strchr(" .,-/\\", c) != nullptr; }

bool all_separators(std::string_view w) {
  for (char c : w)
    if (!is_separator(c)) return false;
  return true;
}

// The text that replaces a word: the expansion, or the word itself.
// An expansion that ends with "+" loses the character before the "+"; the
// static data are never edited, so the text is a head and a tail.
struct Replacement {
  std::string_view head;
  std::string_view tail;
};

Replacement replacement_of(const char* expansion) {
  const std::string_view e(expansion);
  if (e.size() >= 2 && e.back() == '+') return Replacement{e.substr(0, e.size() - 2), "+"};
  return Replacement{e, {}};
}

// A run of sub-words the table knows: w[start, end) and its entry.
struct Match {
  size_t start;
  size_t end;
  AbrevEntry entry;
};

// Looks the span w[start, end) up; false when it does not fit the key
// buffer or is not in the table.
bool look_up(const AbrevTable& table, std::string_view w, size_t start, size_t end, Match* match) {
  char key[ABREV_LINE_SIZE];
  if (end - start >= sizeof key) return false;
  std::memcpy(key, w.data() + start, end - start);
  key[end - start] = '\0';
  const AbrevEntry entry = table.entry(key);
  if (entry.expansion == nullptr) return false;
  *match = Match{start, end, entry};
  return true;
}

// The longest run of sub-words found (the earliest among runs of one
// length), tried with the full stop that directly follows it, then without.
bool find_run(const AbrevTable& table, std::string_view w, Match* match) {
  struct SubWord {
    uint16_t begin;
    uint16_t end;
  };
  // Sub-words need a separator between them: a word of the stream (at most
  // ABREV_WORD_SIZE - 1 characters) has fewer than ABREV_WORD_SIZE / 2.
  constexpr size_t kMaxSubWords = ABREV_WORD_SIZE / 2;
  SubWord sub[kMaxSubWords];
  size_t k = 0;
  if (w.size() >= ABREV_WORD_SIZE) w = w.substr(0, ABREV_WORD_SIZE - 1);
  for (size_t i = 0; i < w.size() && k < kMaxSubWords;) {
    if (is_separator(w[i])) {
      ++i;
      continue;
    }
    const size_t begin = i;
    while (i < w.size() && !is_separator(w[i])) ++i;
    sub[k++] = SubWord{static_cast<uint16_t>(begin), static_cast<uint16_t>(i)};
  }
  for (size_t length = k; length >= 1; --length) {
    for (size_t first = 0; first + length <= k; ++first) {
      const size_t start = sub[first].begin;
      const size_t end = sub[first + length - 1].end;
      const bool stop = end < w.size() && w[end] == '.';
      if (stop && look_up(table, w, start, end + 1, match)) return true;
      if (look_up(table, w, start, end, match)) return true;
    }
  }
  return false;
}

class Expansion {
 public:
  Expansion(const AbrevTable& table, int32_t* state, AbrevWriter& out) : m_table(table), m_state(state), m_out(out) {}

  // Whether the word ended with an abbreviation whose full stop may end a
  // sentence, taken with that stop.
  bool took_sentence_stop() const { return m_sentence_stop; }

  // after_number: w is a word of the stream that follows a number.
  void expand(std::string_view w, int depth, bool after_number = false) {
    // The suffix is expanded last: a loop instead of a call.
    for (;;) {
      if (w.empty()) return;
      if (w == "." && depth > ABREV_DEPTH_PREFIX && *m_state == ABREV_STATE_STOP) {
        *m_state = ABREV_STATE_NONE;
        return;
      }
      if (all_separators(w)) {
        m_out.word(w);
        m_out.separator();
        return;
      }
      Replacement text{w, {}};
      std::string_view prefix;
      std::string_view suffix;
      Match match{};
      const bool found = find_run(m_table, w, &match) && !(after_number && starts_with_unit(m_table, w, match));
      if (found) {
        prefix = w.substr(0, match.start);
        suffix = w.substr(match.end);
        text = replacement_of(match.entry.expansion);
      }
      // The end of a word of the stream (a prefix is never its end).
      if (depth != ABREV_DEPTH_PREFIX) {
        m_sentence_stop = found && suffix.empty() && match.entry.ends_sentence && w[match.end - 1] == '.';
      }
      if (depth > ABREV_DEPTH_PREFIX && *m_state == ABREV_STATE_STOP && suffix.empty()) {
        if (!prefix.empty()) expand(prefix, ABREV_DEPTH_PREFIX);
        write_whole(text);
        return;
      }
      if (!prefix.empty()) expand(prefix, ABREV_DEPTH_PREFIX);
      write_parts(text);
      if (depth != ABREV_DEPTH_PREFIX && suffix.empty()) return;
      m_out.separator();
      w = suffix;
      if (depth != ABREV_DEPTH_PREFIX) depth = ABREV_DEPTH_SUFFIX;
      after_number = false;
    }
  }

 private:
  // Whether the run found is a unit with nothing but separators before it.
  // A run taken with its full stop is a unit when it is one without the
  // stop too ("5 cm." is centimetres, not an abbreviation "cm.").
  static bool starts_with_unit(const AbrevTable& table, std::string_view w, const Match& match) {
    if (!all_separators(w.substr(0, match.start))) return false;
    if (match.entry.unit) return true;
    Match bare{};
    return match.end - match.start > 1 && w[match.end - 1] == '.' &&
           look_up(table, w, match.start, match.end - 1, &bare) && bare.entry.unit;
  }

  // The text as one word; a final full stop goes back to the stream (state 0).
  void write_whole(const Replacement& text) {
    char buffer[2 * ABREV_LINE_SIZE];
    std::string_view whole = join(text, buffer, sizeof buffer);
    if (!whole.empty() && whole.back() == '.') {
      whole.remove_suffix(1);
      *m_state = ABREV_STATE_NONE;
    }
    if (!whole.empty()) m_out.word(whole);
  }

  // The text cut at its blanks: one word per part, a separator between parts.
  void write_parts(const Replacement& text) {
    char buffer[2 * ABREV_LINE_SIZE];
    std::string_view rest = join(text, buffer, sizeof buffer);
    bool first = true;
    while (!rest.empty()) {
      const size_t blank = rest.find(' ');
      const std::string_view part = rest.substr(0, blank);
      if (!part.empty()) {
        if (!first) m_out.separator();
        m_out.word(part);
        first = false;
      }
      if (blank == std::string_view::npos) break;
      rest.remove_prefix(blank + 1);
    }
  }

  static std::string_view join(const Replacement& text, char* buffer, size_t size) {
    const size_t head = std::min(text.head.size(), size);
    const size_t tail = std::min(text.tail.size(), size - head);
    if (head > 0) std::memcpy(buffer, text.head.data(), head);
    if (tail > 0) std::memcpy(buffer + head, text.tail.data(), tail);
    return std::string_view(buffer, head + tail);
  }

  const AbrevTable& m_table;
  int32_t* m_state;
  AbrevWriter& m_out;
  bool m_sentence_stop = false;
};

}  // namespace

bool abrev_expand(const AbrevTable& table, std::string_view w, int depth, int32_t* state, AbrevWriter& out,
                  bool after_number) {
  Expansion expansion(table, state, out);
  expansion.expand(w, depth, after_number && depth == ABREV_DEPTH_WORD);
  return expansion.took_sentence_stop();
}

bool abrev_is_number(std::string_view w) {
  if (!w.empty() && (w.front() == '-' || w.front() == '+')) w.remove_prefix(1);
  if (w.empty() || !is_digit(w.front()) || !is_digit(w.back())) return false;
  for (char c : w) {
    if (!is_digit(c) && c != '.' && c != ',') return false;
  }
  return true;
}

bool abrev_opens_sentence(std::string_view w, bool cyrillic) {
  if (w.empty()) return false;
  const auto c = static_cast<unsigned char>(w.front());
  if (c >= 'A' && c <= 'Z') return true;
  // Windows-1251: А to Я and Ё.
  if (cyrillic) return (c >= 0xC0 && c <= 0xDF) || c == 0xA8;
  return c >= 0xC0 && c <= 0xDE && c != 0xD7;
}
