// The readable source of prosodial's F0 target tables and its checks:
// one line per marker and row, "marker,row,start,end,..." with row + 1
// pairs (positions 0 to row) in Hz; '#' starts a comment. Every marker
// 0-77 has its five rows, every value lies in the sex's range, and the
// reference rows of markers 0 and 1 are kept as they are.
#pragma once

#include <array>
#include <string>

namespace prs_f0 {

inline constexpr int kMarkers = 78;
inline constexpr int kRows = 5;

struct Pair {
  int start = 0, end = 0;
};
using Table = std::array<std::array<std::array<Pair, kRows>, kRows>, kMarkers>;

enum class Sex { female, male };

// Reads and checks a source; false with the reason in *error.
bool Parse(const std::string& text, Sex sex, Table* out, std::string* error);
// The C++ source that defines both tables under the given names.
std::string Cpp(const Table& female, const Table& male, const char* female_name, const char* male_name);

}  // namespace prs_f0
