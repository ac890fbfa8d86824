// Compaction of four aligned tiers (see dvf_compact.h).
#include "lowmarsh/dvf/dvf_compact.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr char kMarks[] = "*'\"-%~<";

// One position: its codes in the four tiers and its value.
struct Position {
  std::array<uint8_t, 4> codes;
  int value;
};

bool is_mark(uint8_t c) { return c != 0 && std::strchr(kMarks, c) != nullptr; }

int16_t clamped(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Step 1: the marks go, their values to the next position kept (to the
// last one kept at the end).
std::vector<Position> without_marks(const std::vector<Position>& in) {
  std::vector<Position> out;
  int carried = 0;
  for (const Position& p : in) {
    if (is_mark(p.codes[0])) {
      carried += p.value;
      continue;
    }
    out.push_back(p);
    out.back().value += carried;
    carried = 0;
  }
  if (carried != 0 && !out.empty()) out.back().value += carried;
  return out;
}

// Step 2: each group folds into the position before it. False for a group
// left open.
bool without_groups(const std::vector<Position>& in, std::vector<Position>* out) {
  int carried = 0;  // a group's value that no position before it can take
  for (size_t i = 0; i < in.size(); ++i) {
    const uint8_t open = in[i].codes[0];
    if (open != '[' && open != '\\') {
      out->push_back(in[i]);
      out->back().value += carried;
      carried = 0;
      continue;
    }
    const uint8_t close = open == '[' ? ']' : '\\';
    size_t j = i + 1;
    while (j < in.size() && in[j].codes[0] != close) ++j;
    if (j == in.size()) return false;
    int sum = 0;
    for (size_t k = i; k <= j; ++k) sum += in[k].value;
    if (out->empty()) {
      carried += sum;
    } else {
      out->back().value += sum;
    }
    i = j;
  }
  return true;
}

// Step 3: a repeated character folds into the one before it.
std::vector<Position> without_repeats(const std::vector<Position>& in) {
  std::vector<Position> out;
  for (const Position& p : in) {
    if (!out.empty() && out.back().codes[0] == p.codes[0]) {
      out.back().value += p.value;
      continue;
    }
    out.push_back(p);
  }
  return out;
}

}  // namespace

int dvf_tiers_compact(uint8_t* tier0, uint8_t* tier1, uint8_t* tier2, uint8_t* tier3, int16_t* values) {
  uint8_t* const tiers[4] = {tier0, tier1, tier2, tier3};
  const size_t length = std::strlen(reinterpret_cast<const char*>(tier0));
  std::vector<Position> positions(length);
  for (size_t i = 0; i < length; ++i) {
    for (int t = 0; t < 4; ++t) positions[i].codes[static_cast<size_t>(t)] = tiers[t][i];
    positions[i].value = values[i];
  }
  std::vector<Position> grouped;
  const bool closed = without_groups(without_marks(positions), &grouped);
  const std::vector<Position> out = closed ? without_repeats(grouped) : std::vector<Position>{};
  for (size_t i = 0; i < out.size(); ++i) {
    for (int t = 0; t < 4; ++t) tiers[t][i] = out[i].codes[static_cast<size_t>(t)];
    values[i] = clamped(out[i].value);
  }
  for (int t = 0; t < 4; ++t) tiers[t][out.size()] = 0;
  return static_cast<int>(out.size());
}
