// Shares the wanted phonemes of a word out among the steps of a road.
#include "tools/xsclearn/chunk_align.h"

#include <algorithm>
#include <limits>

#include "base/edit_distance.h"

namespace xsclearn {

size_t edits(const Symbols& a, const Symbols& b) { return kvx::edit_distance(a, b); }

namespace {

// Whether the phonemes [from, to) of wanted are one of the readings (true
// when none are given).
bool is_reading(const std::vector<Symbols>* readings, const Symbols& wanted, size_t from, size_t to) {
  if (readings == nullptr) return true;
  return std::any_of(readings->begin(), readings->end(), [&](const Symbols& r) {
    return r.size() == to - from && std::equal(r.begin(), r.end(), wanted.begin() + static_cast<long>(from));
  });
}

}  // namespace

std::vector<Symbols> share_out(const std::vector<Chunk>& road, const Symbols& wanted,
                               const std::vector<const std::vector<Symbols>*>& readings) {
  const size_t n = road.size();
  const size_t m = wanted.size();
  if (n == 0) return {};
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  constexpr size_t kEditCost = 1000;  // above any sum of tie-breaks
  constexpr size_t kUnknownCost = 8;  // a piece the chunk is not known to read: above the silent-chunk tie-break
  // cost[i][j]: the fewest edits giving the first i chunks the first j
  // phonemes (with the tie-break below).
  std::vector<std::vector<size_t>> cost(n + 1, std::vector<size_t>(m + 1, kNone));
  std::vector<std::vector<size_t>> taken(n + 1, std::vector<size_t>(m + 1, 0));
  cost[0][0] = 0;
  for (size_t i = 0; i < n; ++i) {
    const Symbols& got = road[i].phonemes;
    const std::vector<Symbols>* known = i < readings.size() ? readings[i] : nullptr;
    for (size_t j = 0; j <= m; ++j) {
      if (cost[i][j] == kNone) continue;
      // The piece as long as the chunk's phonemes first: it wins ties.
      std::vector<size_t> lengths{std::min(got.size(), m - j)};
      for (size_t l = 0; l <= std::min(kMaxShare, m - j); ++l) {
        if (l != lengths[0]) lengths.push_back(l);
      }
      for (size_t l : lengths) {
        const Symbols piece(wanted.begin() + static_cast<long>(j), wanted.begin() + static_cast<long>(j + l));
        // Phonemes the chunk does not read go to a silent chunk rather than
        // to one that reads something, where the edits tie.
        const size_t extra = !got.empty() && l > got.size() ? l - got.size() : 0;
        const size_t unknown = is_reading(known, wanted, j, j + l) ? 0 : kUnknownCost;
        const size_t total = cost[i][j] + edits(got, piece) * kEditCost + extra + unknown;
        if (total < cost[i + 1][j + l]) {
          cost[i + 1][j + l] = total;
          taken[i + 1][j + l] = l;
        }
      }
    }
  }
  if (cost[n][m] == kNone) return {};
  std::vector<Symbols> shares(n);
  for (size_t i = n, j = m; i > 0; --i) {
    const size_t l = taken[i][j];
    shares[i - 1].assign(wanted.begin() + static_cast<long>(j - l), wanted.begin() + static_cast<long>(j));
    j -= l;
  }
  return shares;
}

}  // namespace xsclearn
