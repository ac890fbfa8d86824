// The A* search for the cheapest segmentation of a phoneme string into
// recorded units, and the candidates it expands.
#include <algorithm>
#include <deque>
#include <new>

#include "global/appl/dicophon.h"
#include "tessara/selection/sel_search.h"

namespace {

// One such step weighs as much as 257 joins at the highest 8-bit weight (257 * 255 = 65535), so
// recorded units win wherever they can cover the string.
constexpr uint32_t kMissingCost = 65535;  // per phoneme step of a missing unit
constexpr uint32_t kStepCost = 255;       // heuristic per phoneme left

// A search node: the unit starting where its parent ended.
struct Node {
  int parent = -1;  // none: the unit starts at phoneme 0
  SelCandidate candidate;
  uint32_t g = 0;
  uint16_t h = 0;
  int end = 0;  // the last phoneme the unit covers
};

struct OpenEntry {
  int node;  // -1: the start
  uint32_t f;
};

// Returns 0 so that callers can hand it straight back as their own failure.
int memory_failed(const SelSearch& s, int line) {
  SycMsg(s.engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", SEL_SOURCE_A_STAR, line);
  SycMsg(s.engine, SYC_LVL_ATTENTION, "allocation de memoire impossible\n");
  return 0;
}

SelCandidate missing_candidate() { return SelCandidate{}; }

// A candidate of a node's units under a key (the node's own, or the pair
// of a root) and the node's first-unit index.
SelCandidate candidate_of(const SelVoiceView& v, const AccessNode& node, std::vector<uint8_t> key) {
  SelCandidate c;
  c.key = std::move(key);
  c.count = static_cast<int16_t>(node.units.size());
  c.length = static_cast<uint8_t>(c.key.size());
  c.first_unit = node.first_unit;
  // The weight depends on the key alone, so it is computed once and shared by the candidate's
  // units; expand relies on this when it reads only the first one.
  const uint8_t weight = sel_join_weight(v.phones, c.key.data(), static_cast<int>(c.key.size()));
  c.units.reserve(node.units.size());
  for (const AccessUnit& u : node.units) c.units.push_back(SelUnitEntry{u.unit, u.first, u.last, u.part, weight});
  return c;
}

class AStar {
 public:
  AStar(const SelSearch& s, SelTarget* const* P, int n) : m_s(s), m_P(P), m_n(n) {}

  // Does not stop at the first complete path: it empties the open list and keeps the goal with the
  // lowest g, the earlier one on a tie. Returns 0 when a candidate list cannot be built or no goal
  // is reached.
  int run() {
    m_open.push_back(OpenEntry{-1, 0});
    std::vector<SelCandidate> candidates;
    while (!m_open.empty()) {
      // expand keeps m_open sorted by f, so the front is the most promising entry. It is copied
      // because the erase shifts the vector.
      const OpenEntry head = m_open.front();
      m_open.erase(m_open.begin());
      if (head.node >= 0) m_closed.push_back(head.node);
      // Neighbouring units share a phoneme: a unit covering 0 to 2 is followed by one starting at
      // 2, not 3.
      const int start = head.node < 0 ? 0 : m_nodes[static_cast<size_t>(head.node)].end;
      if (head.node >= 0 && start == m_n - 1) {
        if (m_goal < 0 || m_nodes[static_cast<size_t>(head.node)].g < m_nodes[static_cast<size_t>(m_goal)].g)
          m_goal = head.node;
        continue;
      }
      if (!astar_candidates(m_s, m_P, m_n, start, &candidates)) return 0;
      for (SelCandidate& c : candidates) expand(head.node, start, std::move(c));
    }
    if (m_goal < 0) return 0;
    apply_path();
    return 1;
  }

 private:
  void expand(int parent, int start, SelCandidate&& c) {
    const uint32_t parent_g = parent < 0 ? 0 : m_nodes[static_cast<size_t>(parent)].g;
    const uint32_t step = c.count > 0 && !c.units.empty() ? c.units.front().join_weight
                                                         : static_cast<uint32_t>(c.length - 1) * kMissingCost;
    const uint32_t g = parent_g + step;
    const int end = start + c.length - 1;
    // For n = 5, start = 0 and a unit of 3 phonemes, end is 2 and h is (5 - 0 - 3) * 255 = 510,
    // for the two steps left.
    const auto h = static_cast<uint16_t>((m_n - start - c.length) * static_cast<int>(kStepCost));
    if (m_goal >= 0 && g + h >= m_nodes[static_cast<size_t>(m_goal)].g) return;
    // What can follow depends only on the end phoneme, so a node ending there at the same or lower
    // cost makes this one redundant.
    auto no_better = [&](int node) {
      const Node& other = m_nodes[static_cast<size_t>(node)];
      return other.end == end && other.g <= g;
    };
    for (const OpenEntry& e : m_open)
      if (e.node >= 0 && no_better(e.node)) return;
    for (int node : m_closed)
      if (no_better(node)) return;
    m_nodes.push_back(Node{parent, std::move(c), g, h, end});
    const uint32_t f = g + h;
    // upper_bound places the entry after those of equal f, so ties are taken in order of
    // insertion.
    const auto at = std::upper_bound(m_open.begin(), m_open.end(), f,
                                     [](uint32_t value, const OpenEntry& e) { return value < e.f; });
    m_open.insert(at, OpenEntry{static_cast<int>(m_nodes.size()) - 1, f});
  }

  // Writes the units of the path from the best goal into the targets.
  void apply_path() {
    std::vector<int> path;
    for (int node = m_goal; node >= 0; node = m_nodes[static_cast<size_t>(node)].parent) path.push_back(node);
    const int unit_type = m_s.voice->unit_type;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      Node& node = m_nodes[static_cast<size_t>(*it)];
      SelCandidate& c = node.candidate;
      // Recovers the unit's first phoneme: end 4 and length 3 give P[2].
      SelTarget* t = m_P[node.end - c.length + 1];
      t->unit_length = c.length;
      t->unit_count = c.count;
      // A missing unit leaves only its length and count in the target; the key, preselection and
      // request keep their earlier values.
      if (c.count == 0 || c.units.empty()) continue;
      t->key = c.key;
      if (unit_type == DICOPHON_POLYPHONE) {
        // The units are moved out of the node, so a path can be applied only once.
        t->preselected.reset(new SelPreselection{std::move(c.units), c.first_unit});
        continue;
      }
      const SelUnitEntry& first = c.units.front();
      t->request.count = c.length;
      t->request.part = first.part;
      // Unit numbers count from 1 and entries are 12 apart: unit 3 with three phonemes gives
      // offsets 24, 36 and 48.
      for (int i = 0; i < c.length && i < SEL_UAC_PHONES; ++i) t->request.offsets[i] = (first.unit - 1) * 12 + 12 * i;
    }
  }

  const SelSearch& m_s;
  SelTarget* const* m_P;
  int m_n;
  std::deque<Node> m_nodes;
  std::vector<OpenEntry> m_open;
  std::vector<int> m_closed;
  int m_goal = -1;
};

}  // namespace

// Needs start + 1 < n, because the pair at start is read unconditionally; run guarantees it by
// treating n - 1 as a goal. False means memory ran out, while a pair without units still yields
// the missing candidate and true.
bool astar_candidates(const SelSearch& s, SelTarget* const* P, int n, int start, std::vector<SelCandidate>* out) try {
  out->clear();
  const SelVoiceView& v = *s.voice;
  const int32_t root = v.access.root(P[start]->phone, P[start + 1]->phone);
  std::vector<uint8_t> phonemes;
  phonemes.reserve(static_cast<size_t>(n - start));
  for (int k = start; k < n; ++k) phonemes.push_back(static_cast<uint8_t>(P[k]->phone));
  const std::unique_ptr<AccessNode> path =
      root != 0 ? access_tree_load_path(v.access, root, phonemes.data(), n - start, ACCESS_DEPTH_ALL) : nullptr;
  if (!path || path->units.empty()) {
    out->push_back(missing_candidate());
    return true;
  }
  out->push_back(candidate_of(v, *path, {phonemes[0], phonemes[1]}));
  if (v.unit_type == DICOPHON_CRYPTO || v.unit_type == DICOPHON_POLYPHONE) {
    for (const AccessNode* node = path->child.get(); node != nullptr; node = node->child.get()) {
      // Insertion creates a node for each key length on the way to a longer key, so nodes without
      // units are normal here and are stepped over.
      if (node->units.empty() || static_cast<int>(node->key.size()) > n - start) continue;
      // The pair itself is exempt from the threshold, so a rare pair still has its candidate.
      if (v.unit_type == DICOPHON_POLYPHONE && static_cast<int>(node->units.size()) < v.params.threshold) continue;
      // Keys grow along the path, so inserting at the front puts the longest candidate first and
      // the pair last.
      out->insert(out->begin(), candidate_of(v, *node, node->key));
    }
  }
  return true;
} catch (const std::bad_alloc&) {
  return memory_failed(s, __LINE__) != 0;
}

int astar_search(const SelSearch& s, SelTarget* const* P, int n) {
  // Fewer than two phonemes make no pair to cover, which counts as success with the targets
  // untouched.
  if (n < 2) return 1;
  try {
    AStar search(s, P, n);
    return search.run();
  } catch (const std::bad_alloc&) {
    return memory_failed(s, __LINE__);
  }
}
