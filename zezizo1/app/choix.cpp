/*
 * Covers a chunk with dictionary units that overlap by one phone, and looks up single units.
 * Search keeps partial coverings in m_states, linked by parent index; m_open orders them by cost
 * plus estimate, and m_closed drops those that reach an end no cheaper than before. Only after the
 * queue has run empty does write_path() store the best covering in the work records. The look-ups
 * walk the same tree: a cell for the first two phones, then children for longer strings and
 * siblings for other phones.
 */
#include "zezizo1/app/choix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <new>

namespace {

constexpr int kNoState = -1;
// Longest unit string the estimate counts with.
constexpr int kLongestUnit = 31;

struct State {
  int parent;
  uint32_t node;
  bool wildcard;
  int32_t g;
  int end;  // phones covered from the chunk's start
};

struct Candidate {
  uint32_t node;
  bool wildcard;
};

// Cost plus a phone weight, truncated; weights that are not numbers add
// nothing and sums stay within 32 bits.
int32_t add_cost(int32_t g, double weight) {
  // For example, 10 plus 2.7 gives 12, and 10 plus NaN stays 10.
  if (!std::isfinite(weight)) return g;
  const double sum = std::trunc(static_cast<double>(g) + weight);
  if (sum >= INT32_MAX) return INT32_MAX;
  if (sum <= INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// The estimate of what covering the rest costs: 10 per (up to) 31 phones
// left, quotient and remainder truncated toward zero.
int32_t estimate(int last, int end) {
  // With last 40 and end 2, x is 38 and the estimate 20. A complete covering has x = -1, whose
  // non-zero remainder still counts 10.
  const int x = last - end;
  return 10 * (x / kLongestUnit + (x % kLongestUnit != 0 ? 1 : 0));
}

class Search {
 public:
  // m_closed needs last + 2 places because end runs up to last + 1; INT32_MAX marks an end not yet
  // reached.
  Search(const AccessImage& image, const DicophonPhones* phones, const std::vector<ChunkPhone>& chunk, int last)
      : m_image(image), m_phones(phones), m_chunk(chunk), m_last(last),
        m_closed(static_cast<size_t>(last) + 2, INT32_MAX) {}

  bool run() {
    m_open.emplace(0, kNoState);
    while (!m_open.empty()) {
      const int s = m_open.begin()->second;
      m_open.erase(m_open.begin());
      int u = 0;
      if (s != kNoState) {
        const State& state = m_states[static_cast<size_t>(s)];
        // The cost is recorded when a state is taken out, not when it is queued, so several states
        // with the same end can wait together.
        m_closed[static_cast<size_t>(state.end)] = std::min(m_closed[static_cast<size_t>(state.end)], state.g);
        // Reaching a complete covering does not stop the search; states still queued may replace
        // it if they cost less.
        if (state.end == m_last + 1) {
          if (m_best == kNoState || state.g < m_states[static_cast<size_t>(m_best)].g) m_best = s;
          continue;
        }
        // The next unit starts on the last phone covered, which both units share.
        u = state.end - 1;
      }
      expand(s, u);
    }
    if (m_best == kNoState) return false;
    write_path();
    return true;
  }

 private:
  int phone(int i) const { return m_chunk[static_cast<size_t>(i)].phone; }

  // Nodes holding units whose strings equal the chunk's phones from u on,
  // longest first; the wildcard when there is none.
  std::vector<Candidate> candidates(int u) const {
    std::vector<Candidate> found;
    // A negative phone gives no candidate, not even the wildcard, so no unit can start here.
    if (phone(u) < 0 || phone(u + 1) < 0) return found;
    uint32_t node = m_image.cell(phone(u), phone(u + 1));
    int depth = 2;
    while (node != 0) {
      if (m_image.unit_count(node) > 0) found.push_back(Candidate{node, false});
      // The string must not run past the chunk, and the phone after last is not read.
      if (u + depth > m_last) break;
      const int next = phone(u + depth);
      uint32_t child = m_image.child(node);
      while (child != 0 && m_image.node_phones(child)[depth] < next) child = m_image.sibling(child);
      // Siblings ascend by their phone at this depth, so the first one not smaller is either the
      // match or proof that there is none.
      node = child != 0 && m_image.node_phones(child)[depth] == next ? child : 0;
      ++depth;
    }
    // The walk finds short units first. Reversed, longer ones are queued earlier and win among
    // equal keys.
    std::reverse(found.begin(), found.end());
    if (found.empty()) {
      const uint32_t wildcard = m_image.first_cell();
      if (wildcard != 0) found.push_back(Candidate{wildcard, true});
    }
    return found;
  }

  void expand(int parent, int u) {
    if (u >= m_last) return;
    // The parent's values are copied because push_back below may move m_states.
    const int32_t parent_g = parent == kNoState ? 0 : m_states[static_cast<size_t>(parent)].g;
    const int parent_end = parent == kNoState ? 0 : m_states[static_cast<size_t>(parent)].end - 1;
    for (const Candidate& c : candidates(u)) {
      const int length = m_image.phone_count(c.node);
      const int last_phone = m_image.node_phones(c.node)[length - 1];
      const int32_t g = add_cost(parent_g, c.wildcard ? APP_WILDCARD_COST : m_phones->weight[last_phone]);
      // The shared phone counts once: a unit of 3 gives end 3, and a following unit of 2 gives end
      // 4.
      const int end = length + parent_end;
      if (end > m_last + 1) continue;
      const int64_t key = static_cast<int64_t>(g) + estimate(m_last, end);
      // With a best covering of 100, another complete one is queued only below 90, since its
      // estimate adds 10.
      if (m_best != kNoState && key >= m_states[static_cast<size_t>(m_best)].g) continue;
      if (m_closed[static_cast<size_t>(end)] <= g) continue;
      m_states.push_back(State{parent, c.node, c.wildcard, g, end});
      m_open.emplace(key, static_cast<int>(m_states.size()) - 1);
    }
  }

  void write_path() {
    for (int s = m_best; s != kNoState; s = m_states[static_cast<size_t>(s)].parent) {
      const State& state = m_states[static_cast<size_t>(s)];
      const UnitRef unit = m_image.unit(state.node);
      // The record belongs to the unit's first phone: end 4 and length 2 give chunk phone 2.
      // Records of phones where no unit starts are left alone.
      PhonemeWork* w = m_chunk[static_cast<size_t>(state.end - unit.length)].work;
      w->unit_length = unit.length;
      w->unit_part = unit.part;
      std::copy(unit.offsets, unit.offsets + APP_UNIT_MAX_PHONES, w->offsets);
      // The wildcard mark lets the unit rules' request take the dictionary phones instead, and the
      // fallback unit be written later.
      for (int k = 0; k < unit.length; ++k) w->unit_phones[k] = state.wildcard ? APP_WILDCARD_PHONE : unit.phones[k];
    }
  }

  const AccessImage& m_image;
  const DicophonPhones* m_phones;
  const std::vector<ChunkPhone>& m_chunk;
  int m_last;
  std::vector<State> m_states;
  std::multimap<int64_t, int> m_open;  // equal keys keep their arrival order
  std::vector<int32_t> m_closed;       // least closed cost per end
  int m_best = kNoState;
};

}  // namespace

int unit_choose(SycProcess* engine, const AccessImage& image, const DicophonPhones* phones,
                const std::vector<ChunkPhone>& chunk, int last) {
  // A single phone has no pair to cover: this succeeds and writes no unit.
  if (last <= 0) return 1;
  if (last >= static_cast<int>(chunk.size()) || !image.valid()) return 0;
  try {
    return Search(image, phones, chunk, last).run() ? 1 : 0;
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", APP_SOURCE_CHOIX, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire impossible\n");
    return 0;
  }
}

bool unit_lookup(const AccessImage& image, const int* phones, int count, UnitRef* unit) {
  if (count < 2 || count > APP_UNIT_MAX_PHONES) return false;
  // Node strings are bytes, so a phone outside 0 to 255 could not match.
  for (int k = 0; k < count; ++k)
    if (phones[k] < 0 || phones[k] > 255) return false;
  uint32_t node = image.cell(phones[0], phones[1]);
  if (node == 0) return false;
  *unit = UnitRef{};
  for (int depth = 2; node != 0;) {
    const uint8_t* s = image.node_phones(node);
    int cmp = 0;
    for (int k = 0; k < depth && cmp == 0; ++k) cmp = static_cast<int>(s[k]) - phones[k];
    // The whole prefix is compared at each depth: smaller moves to the sibling, equal descends,
    // and greater ends the walk because siblings ascend.
    if (cmp < 0) {
      node = image.sibling(node);
    } else if (cmp > 0) {
      break;
    } else if (depth < count) {
      node = image.child(node);
      ++depth;
    } else {
      *unit = image.unit(node);
      return true;
    }
  }
  // The cell exists but the string was not found. The result is still true, so callers must test
  // part for -1.
  unit->part = -1;
  return true;
}

// Uses the same node the search takes as its wildcard. For an empty table *unit is left unchanged.
bool unit_fallback(const AccessImage& image, UnitRef* unit) {
  const uint32_t root = image.first_cell();
  if (root == 0) return false;
  *unit = image.unit(root);
  return true;
}
