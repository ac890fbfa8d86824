// Brazilian Portuguese cardinals and ordinals.
//
// A number is cut into groups of three digits (bppb_group_digits), read
// group by group with the scale words mil, milhão, bilhão, trilhão and
// quatrilhão; "e" joins a group to a last round group (mil e cem, um
// milhão e duzentos). Ordinals read each group's stems with the scale
// ordinal of its place (segundo milésimo).
#include <iterator>
#include <string>

#include "cariotta/preproc/bppb_readers.h"
#include "cariotta/preproc/bppb_texts.h"

namespace {

constexpr size_t kGroupedDigits = 18;  // two zeros and at most 16 significant digits
constexpr int kMaxGroups = 6;

int digit(char c) { return c - '0'; }

bool is_zero_group(const std::string& groups, size_t at) { return groups.compare(at, 3, "000") == 0; }

// Groups below 100 that are not zero, and exact hundreds.
bool is_round_group(const std::string& groups, size_t at) {
  if (is_zero_group(groups, at)) return false;
  return groups[at] == '0' || (groups[at + 1] == '0' && groups[at + 2] == '0');
}

// The ordinal stems of one group, each with the ending.
void ordinal_group(BppbReading& r, const char* group, const char* ending) {
  const int h = digit(group[0]);
  const int t = digit(group[1]);
  const int u = digit(group[2]);
  if (h > 0) r.add(std::string(bppb_ordinal_hundreds[h - 1]) + ending);
  if (t > 0) r.add(std::string(bppb_ordinal_tens[t - 1]) + ending);
  if (u > 0) r.add(std::string(bppb_ordinal_units[u - 1]) + ending);
}

}  // namespace

std::string bppb_group_digits(const char* text) {
  std::string digits;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (digits.empty() && *p == '0') continue;
    digits += *p;
  }
  if (digits.empty()) return digits;
  std::string groups = "00" + digits;
  if (groups.size() > kGroupedDigits) groups.resize(kGroupedDigits);
  return groups.substr(groups.size() % 3);
}

std::string bppb_read_hundreds(const char* group, int feminine) {
  if (std::string(group, 3) == "100") return bppb_number_words[BPPB_CEM];
  const int h = digit(group[0]);
  const int t = digit(group[1]);
  const int u = digit(group[2]);
  const char* const* units = feminine ? bppb_units_f : bppb_units;
  BppbReading r;
  if (h > 0) {
    r.add(feminine ? bppb_hundreds_f[h - 1] : bppb_hundreds[h - 1]);
    if (t != 0 || u != 0) r.add(bppb_number_words[BPPB_E]);
  }
  if (t == 1) {
    r.add(bppb_teens[u]);
  } else if (t >= 2) {
    r.add(bppb_tens[t - 2]);
    if (u != 0) {
      r.add(bppb_number_words[BPPB_E]);
      r.add(units[u]);
    }
  } else if (u != 0) {
    r.add(units[u]);
  }
  return r.text(false);
}

std::string bppb_cardinal_text(const char* text, int feminine, int with_de) {
  const std::string groups = bppb_group_digits(text);
  if (groups.empty()) return bppb_number_words[BPPB_ZERO];
  const int count = static_cast<int>(groups.size() / 3);
  int round = 0;
  for (int i = 0; i < count; ++i) round += is_round_group(groups, 3 * i) ? 1 : 0;
  BppbReading r;
  for (int i = 0; i < count; ++i) {
    const size_t at = 3 * static_cast<size_t>(i);
    if (is_zero_group(groups, at)) continue;
    if (is_round_group(groups, at)) --round;
    const int g = count - i;  // groups from this one to the end
    const char* group = groups.c_str() + at;
    const bool one = groups.compare(at, 3, "001") == 0;
    if (g == 1) {
      r.add(bppb_read_hundreds(group, feminine));
    } else if (g == 2) {
      if (!one) r.add(bppb_read_hundreds(group, feminine));
      r.add(bppb_number_words[BPPB_MIL]);
      if (round > 0) r.add(bppb_number_words[BPPB_E]);
    } else {
      r.add(bppb_read_hundreds(group, 0));
      r.add(bppb_scales[g - 3][one ? 0 : 1]);
      int nonzero_after = 0;
      for (int j = i + 1; j < count; ++j) nonzero_after += is_zero_group(groups, 3 * j) ? 0 : 1;
      if (round == 1 && nonzero_after == 1) {
        r.add(bppb_number_words[BPPB_E]);
      } else if (nonzero_after == 0 && with_de) {
        r.add(bppb_number_words[BPPB_DE]);
      }
    }
  }
  return r.text(false);
}

int bppb_read_cardinal(char* out, size_t cap, const char* digits, int feminine, int with_de) {
  BppbReading r;
  r.add(bppb_cardinal_text(digits, feminine, with_de));
  return r.write(out, cap, false);
}

int bppb_read_ordinal(char* out, size_t cap, const char* digits, int feminine) {
  const std::string groups = bppb_group_digits(digits);
  BppbReading r;
  if (groups.empty()) {
    r.add(bppb_number_words[BPPB_ZERO]);
    return r.write(out, cap, false);
  }
  const char* ending = bppb_number_words[feminine ? BPPB_ORD_A : BPPB_ORD_O];
  const int count = static_cast<int>(groups.size() / 3);
  static_assert(kMaxGroups - 1 <= static_cast<int>(std::size(bppb_ordinal_scales)));
  for (int i = 0; i < count; ++i) {
    const size_t at = 3 * static_cast<size_t>(i);
    if (is_zero_group(groups, at)) continue;
    const int g = count - i;
    if (g == 1) {
      ordinal_group(r, groups.c_str() + at, ending);
    } else {
      // 1000 is "milésimo", 2000 "segundo milésimo".
      if (groups.compare(at, 3, "001") != 0) ordinal_group(r, groups.c_str() + at, ending);
      r.add(std::string(bppb_ordinal_scales[g - 2]) + ending);
    }
  }
  return r.write(out, cap, false);
}

int bppb_cardinal_reader(char* out, size_t cap, const char* digits, int feminine, int with_de, const char*,
                         const char*) {
  return bppb_read_cardinal(out, cap, digits, feminine, with_de);
}

int bppb_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int feminine) {
  return bppb_read_ordinal(out, cap, digits, feminine);
}
