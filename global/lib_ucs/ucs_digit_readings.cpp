#include "global/lib_ucs/ucs_digit_readings.h"

#include "global/lib_ucs/ucs_number.h"

namespace {

constexpr uint8_t kE0to2 = DR_E0 | DR_E1 | DR_E2;
constexpr uint8_t kE3to5 = DR_E3 | DR_E4 | DR_E5;
constexpr uint8_t kE6and7 = DR_E6 | DR_E7;
constexpr uint8_t kE3to7 = kE3to5 | kE6and7;

bool is_month(int32_t x) { return x >= 1 && x <= 12; }
bool is_day(int32_t x) { return x >= 1 && x <= 31; }
bool is_year(int32_t x, int32_t length) { return x <= 2099 && length >= 2; }
// The separators a number's thousands or decimals can use: blank . ,
bool number_separator(char c) { return c == ' ' || c == '.' || c == ','; }

uint8_t byte_count(int32_t n) { return static_cast<uint8_t>(n > 255 ? 255 : n); }

// Clears the bits of mask in flags unless the condition holds.
void keep_if(uint8_t& flags, uint8_t mask, bool condition) {
  if (!condition) flags &= static_cast<uint8_t>(~mask);
}

void clear(uint8_t& flags, uint8_t mask) { flags &= static_cast<uint8_t>(~mask); }

// x1/x2 written as one of the common fractions.
bool common_fraction(int32_t x1, int32_t x2) {
  static constexpr int32_t kFractions[][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 8},
                                              {2, 3}, {3, 2}, {3, 4}, {4, 3}, {4, 5}};
  for (const auto& f : kFractions) {
    if (f[0] == x1 && f[1] == x2) return true;
  }
  return false;
}

// Separators that group no thousands yet could each mark the decimals: once
// repeated they are neither.
bool decimal_only(uint8_t e) { return (e & kE3to5) == 0 && (e & kE6and7) == kE6and7; }

// The E3-E7 bits a repeated one-character separator keeps.
uint8_t repeated_separator_bits(char c) {
  switch (c) {
    case '.':
      return DR_E4 | DR_E6;
    case ',':
      return DR_E3 | DR_E7;
    case ' ':
      return DR_E5 | DR_E6 | DR_E7;
    default:
      return 0;
  }
}

// The E3-E7 bits a pair of different separators keeps: the first groups
// thousands, the second marks the decimals.
uint8_t separator_pair_bits(char first, char second) {
  if (first == '.' && second == ',') return DR_E4 | DR_E6;
  if (first == ',' && second == '.') return DR_E3 | DR_E7;
  if (first == ' ' && second == '.') return DR_E5 | DR_E7;
  if (first == ' ' && second == ',') return DR_E5 | DR_E6;
  return 0;
}

struct Group {
  int32_t value;
  int32_t length;
  bool leading_zero;
};

struct SeparatorRun {
  char c;  // the run's character when it is one character long, else 0
};

// Reads the token as digit groups alternating with separator runs.
class TokenCursor {
 public:
  TokenCursor(char* work, size_t work_cap, const char* token) : m_work(work), m_cap(work_cap), m_token(token) {}

  bool at_end() const { return m_token[m_pos] == '\0'; }

  bool next_group(Group& group) {
    if (!ucs_is_digit(m_token[m_pos])) return false;
    const char* start = m_token + m_pos;
    const size_t length = ucs_digit_run(m_work, m_cap, start);
    m_pos += length;
    const int32_t digits = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(length);
    group = {ucs_atoi_n(start, length), digits, start[0] == '0'};
    return true;
  }

  bool next_run(SeparatorRun& run) {
    if (at_end()) return false;
    const char* start = m_token + m_pos;
    const size_t length = ucs_nondigit_run(m_work, m_cap, start);
    m_pos += length;
    run.c = length == 1 ? start[0] : '\0';
    return true;
  }

 private:
  char* m_work;
  size_t m_cap;
  const char* m_token;
  size_t m_pos = 0;
};

// One analysis: the record and the steps that build it.
class Analysis {
 public:
  explicit Analysis(TokenCursor& cursor) : m_cursor(cursor) {}

  DigitReadings run() {
    analyse();
    m_r.separator_runs = byte_count(m_runs);
    return m_r;
  }

 private:
  // Steps one group or run at a time; each return leaves the bits final.
  void analyse() {
    Group g1;
    if (!m_cursor.next_group(g1)) return;
    first_group(g1);
    SeparatorRun s1;
    if (!m_cursor.next_run(s1)) return one_group_only();
    first_run(s1);
    Group g2;
    if (!m_cursor.next_group(g2)) {
      ended_after_run();
      m_r.flag_k |= DR_K4;
      return;
    }
    second_group(g2);
    SeparatorRun s2;
    if (!m_cursor.next_run(s2)) return two_groups_only();
    second_run(s1, s2);
    Group g3;
    if (!m_cursor.next_group(g3)) return ended_after_run();
    third_group(g3);
    SeparatorRun s3;
    if (!m_cursor.next_run(s3)) return three_groups_only();
    third_run(s3);
    for (;;) {
      Group g;
      if (!m_cursor.next_group(g)) return;
      further_group(g);
      SeparatorRun s;
      if (!m_cursor.next_run(s)) return;
      if (m_runs < 255) ++m_runs;
      further_run(s);
      if (m_cursor.at_end()) return ended_after_run();
    }
  }

  void record_group(const Group& g) {
    ++m_r.group_count;
    m_r.before_last_length = m_r.group_count == 1 ? 0 : m_r.last_length;
    m_r.last_length = byte_count(g.length);
    if (m_r.group_count > 1) keep_if(m_r.flag_q, DR_Q2, g.length == m_previous_length);
    m_previous_length = g.length;
  }

  void first_group(const Group& g) {
    const int32_t x = g.value;
    record_group(g);
    m_r.value1 = x;
    m_r.length1 = g.length;
    uint8_t& e = m_r.flag_e;
    if (is_month(x)) e |= DR_E0;
    if (x <= 23) e |= DR_E1;
    e |= DR_E2;
    if (x >= 1 && x <= 999) e |= kE3to5;
    e |= kE6and7;
    uint8_t& f = m_r.flag_f;
    if (!g.leading_zero) f |= DR_F0;
    if (!g.leading_zero && x >= 1 && x <= 9) f |= DR_F1;
    if (is_month(x)) f |= DR_F2 | DR_F6;
    if (is_day(x)) f |= DR_F3 | DR_F7;
    if (is_year(x, g.length)) f |= DR_F4 | DR_F5;
    uint8_t& k = m_r.flag_k;
    if (is_month(x)) k |= DR_K0 | DR_K2;
    if (is_year(x, g.length)) k |= DR_K1;
    if (is_day(x)) k |= DR_K3;
    k |= DR_K4 | DR_K5;
    if (x > 999) k |= DR_K6;
    if (g.leading_zero) k |= DR_K7;
    m_r.flag_q = DR_Q2;
  }

  void one_group_only() {
    m_r.flag_e = m_r.flag_f = 0;
    clear(m_r.flag_k, DR_K0 | DR_K4 | DR_K5 | DR_K6);
  }

  void first_run(const SeparatorRun& s) {
    m_runs = 1;
    clear(m_r.flag_k, DR_K1 | DR_K2 | DR_K3);
    if (s.c != '\0') {
      m_r.first_separator = m_r.last_separator = static_cast<uint8_t>(s.c);
      keep_if(m_r.flag_f, DR_F0 | DR_F1, s.c == '/');
      keep_if(m_r.flag_e, kE3to7, number_separator(s.c));
    } else {
      clear(m_r.flag_f, DR_F0);
      clear(m_r.flag_e, DR_E3 | DR_E4 | DR_E6 | DR_E7);
    }
  }

  // The token ends with a separator run.
  void ended_after_run() {
    m_r.flag_e = m_r.flag_f = 0;
    m_r.flag_k &= DR_K4 | DR_K7;
  }

  void second_group(const Group& g) {
    const int32_t x1 = m_r.value1;
    const int32_t x2 = g.value;
    record_group(g);
    m_r.value2 = x2;
    m_r.length2 = g.length;
    keep_if(m_r.flag_e, kE0to2, x2 <= 59 && g.length == 2);
    keep_if(m_r.flag_e, kE3to5, g.length == 3);
    uint8_t& f = m_r.flag_f;
    keep_if(f, DR_F0, !g.leading_zero);
    keep_if(f, DR_F1, !g.leading_zero && x2 >= 1 && x2 <= 9 && x1 % x2 != 0 && common_fraction(x1, x2));
    keep_if(f, DR_F2, is_day(x2));
    keep_if(f, DR_F3 | DR_F4 | DR_F5 | DR_F7, is_month(x2));
    keep_if(f, DR_F6, is_year(x2, g.length));
    uint8_t& k = m_r.flag_k;
    keep_if(k, DR_K0, is_day(x2));
    keep_if(k, DR_K5, x2 > x1);
    keep_if(k, DR_K6, x2 > x1 && !g.leading_zero && x2 <= 2099);
    if (g.leading_zero) m_r.flag_q |= DR_Q0;
  }

  void two_groups_only() {
    clear(m_r.flag_f, DR_F2 | DR_F3 | DR_F4);
    m_r.flag_k |= DR_K4;
  }

  void second_run(const SeparatorRun& s1, const SeparatorRun& s2) {
    m_runs = 2;
    uint8_t& e = m_r.flag_e;
    clear(e, DR_E0);
    m_r.flag_f &= DR_F2 | DR_F3 | DR_F4;
    m_r.flag_k &= DR_K4 | DR_K7;
    if (s1.c == '\0' || s2.c == '\0') {
      clear(e, kE3to7);
      clear(m_r.flag_k, DR_K4);
      return;
    }
    m_r.second_separator = m_r.last_separator = static_cast<uint8_t>(s2.c);
    keep_if(e, kE3to7, number_separator(s2.c));
    if (s1.c == s2.c) {
      if (decimal_only(e)) {
        clear(e, kE3to7);
      } else {
        e &= kE0to2 | repeated_separator_bits(s2.c);
      }
    } else {
      clear(m_r.flag_k, DR_K4);
      m_r.flag_f = 0;
      clear(e, kE0to2);
      e &= separator_pair_bits(s1.c, s2.c);
    }
  }

  void third_group(const Group& g) {
    const int32_t x3 = g.value;
    record_group(g);
    m_r.value3 = x3;
    m_r.length3 = byte_count(g.length);
    keep_if(m_r.flag_e, DR_E1 | DR_E2, x3 <= 59 && g.length == 2);
    keep_if(m_r.flag_f, DR_F2 | DR_F3, x3 <= 2099);
    keep_if(m_r.flag_f, DR_F4, is_day(x3));
    if (g.leading_zero) m_r.flag_q |= DR_Q1;
    thousands_group(g);
  }

  void three_groups_only() {
    m_r.flag_f &= DR_F2 | DR_F3 | DR_F4;
    m_r.flag_k &= DR_K4 | DR_K7;
  }

  void third_run(const SeparatorRun& s) {
    m_runs = 3;
    m_r.flag_f = 0;
    clear(m_r.flag_e, kE0to2);
    m_r.flag_k &= DR_K4 | DR_K7;
    further_run(s);
  }

  // A group after the third: with uniform number separators every group
  // after the first must have three digits to group thousands.
  void further_group(const Group& g) {
    record_group(g);
    thousands_group(g);
  }

  void thousands_group(const Group& g) {
    if ((m_r.flag_k & DR_K4) && number_separator(static_cast<char>(m_r.first_separator))) {
      keep_if(m_r.flag_e, kE3to5, g.length == 3);
    }
  }

  // The third and every later separator run: a repeat of the first
  // one-character run keeps the separators uniform and a thousands reading;
  // after such repeats, the decimal separator that the first run implies
  // ("1,234,567.5") ends the uniform runs but keeps the thousands and
  // decimal readings, as in "1,234.5", when decimals follow it. Anything
  // else leaves neither.
  void further_run(const SeparatorRun& s) {
    uint8_t& e = m_r.flag_e;
    if (s.c != '\0') {
      m_r.last_separator = static_cast<uint8_t>(s.c);
      keep_if(e, kE3to7, number_separator(s.c));
    }
    const bool uniform = (m_r.flag_k & DR_K4) != 0;
    if (uniform && s.c != '\0' && static_cast<uint8_t>(s.c) == m_r.first_separator) {
      if (number_separator(s.c) && decimal_only(e)) clear(e, kE3to7);
      return;
    }
    clear(m_r.flag_k, DR_K4);
    if (uniform && s.c != '\0' && !m_cursor.at_end()) {
      e &= kE0to2 | separator_pair_bits(static_cast<char>(m_r.first_separator), s.c);
    } else {
      clear(e, kE3to7);
    }
  }

  TokenCursor& m_cursor;
  DigitReadings m_r{};
  int32_t m_runs = 0;
  int32_t m_previous_length = 0;
};

}  // namespace

DigitReadings ucs_digit_readings(char* work, size_t work_cap, const char* token) {
  TokenCursor cursor(work, work_cap, token);
  return Analysis(cursor).run();
}
