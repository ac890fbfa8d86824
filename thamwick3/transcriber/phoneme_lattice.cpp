// The lattice of the letter-to-sound matcher.
#include "thamwick3/transcriber/phoneme_lattice.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "thamwick3/transcriber/phoneme.h"

namespace {

// Candidates the path search may examine for one word. Sound rule files
// need a few thousand; a file whose contexts defeat the reuse of
// continuations gives up here instead of searching for ever.
constexpr int64_t kSearchBudget = 2000000;

}  // namespace

void LatticeStorageDelete::operator()(LatticeStorage* storage) const { delete storage; }

PhonemeLattice::PhonemeLattice(SycProcess* engine, const XscRuleContext& context, const char* word)
    : m_engine(engine),
      m_home(context.lattice_storage.get()),
      m_rules(context.rules),
      m_index(*context.index),
      m_base(context.base),
      m_word(word),
      m_length(static_cast<int32_t>(std::strlen(word))),
      m_live_words((static_cast<size_t>(context.rules.table->correspondence_count) + 64) / 64) {
  if (m_home != nullptr) {
    m_positions = std::move(m_home->positions);
    m_live = std::move(m_home->live);
    m_ends = std::move(m_home->ends);
    m_before = std::move(m_home->before);
    m_rules_here = std::move(m_home->rules_here);
    m_path = std::move(m_home->path);
    m_constraints = std::move(m_home->constraints);
  }
  const size_t positions = static_cast<size_t>(m_length) + 1;
  if (m_positions.size() < positions) m_positions.resize(positions);
  for (size_t p = 0; p < positions; ++p) m_positions[p].clear();
  m_live.assign(positions * m_live_words, 0);
  m_ends.assign(positions * m_live_words, 0);
}

PhonemeLattice::~PhonemeLattice() {
  if (m_home == nullptr) return;
  m_home->positions = std::move(m_positions);
  m_home->live = std::move(m_live);
  m_home->ends = std::move(m_ends);
  m_home->before = std::move(m_before);
  m_home->rules_here = std::move(m_rules_here);
  m_home->path = std::move(m_path);
  m_home->constraints = std::move(m_constraints);
}

inline bool PhonemeLattice::has_live(int32_t p, int16_t correspondence) const {
  const auto k = static_cast<uint16_t>(correspondence);
  if (k / 64 >= m_live_words) return false;
  return (m_live[static_cast<size_t>(p) * m_live_words + k / 64] >> (k % 64) & 1) != 0;
}

inline void PhonemeLattice::add_node(int32_t p, const LatticeNode& node) {
  m_positions[static_cast<size_t>(p)].push_back(node);
  const uint16_t k = node.correspondence;
  const uint64_t bit = uint64_t{1} << (k % 64);
  m_live[static_cast<size_t>(p) * m_live_words + k / 64] |= bit;
  const int32_t end = p + grapheme_length(k);
  if (k != 0 && end <= m_length) m_ends[static_cast<size_t>(end) * m_live_words + k / 64] |= bit;
}

void PhonemeLattice::refresh_live(int32_t p) {
  uint64_t* live = &m_live[static_cast<size_t>(p) * m_live_words];
  std::fill(live, live + m_live_words, 0);
  for (const LatticeNode& node : m_positions[static_cast<size_t>(p)]) {
    if (node.pruned == 0) live[node.correspondence / 64] |= uint64_t{1} << (node.correspondence % 64);
  }
}

int PhonemeLattice::match_left_lattice(const int16_t* context, int32_t p) const {
  int32_t current = p;
  for (; *context != 0; ++context) {
    const int32_t s = current - grapheme_length(*context);
    const bool met = s >= 1 ? has_live(s, *context) : s == 0 && grapheme(*context)[0] == ' ';
    if (!met) return p - current + 1;
    current = s;
  }
  return 0;
}

int PhonemeLattice::match_right_lattice(const int16_t* context, int32_t q) const {
  const int32_t last = m_length - 1;
  int32_t current = q;
  for (; *context != 0; ++context) {
    const bool met = current < last ? has_live(current, *context) : current == last && grapheme(*context)[0] == ' ';
    if (!met) return current - q + 1;
    current += grapheme_length(*context);
  }
  return 0;
}

void PhonemeLattice::build() {
  // What the matching remembers persists from one position to the next.
  MatchMemory memory;
  for (int32_t p = 1; p < m_length; ++p) {
    memory = add_candidates(p, memory);
    std::vector<LatticeNode>& here = m_positions[static_cast<size_t>(p)];
    if (here.empty()) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (%d): can't find rule for: \"%.*s\" '%c' \"%s\"\n", PHONEME_SOURCE,
             __LINE__, static_cast<int>(p), m_word, m_word[p], m_word + p + 1);
      add_node(p, LatticeNode{.rule = nullptr, .left = nullptr, .right = nullptr, .continuation = nullptr,
                              .weight_total = 0, .default_count = 1, .end = p + 1, .correspondence = 0, .pruned = 0});
    }
  }
}

// The grapheme has no NUL: one that runs past the word's end misses.
inline bool PhonemeLattice::spelt_at(const char* grapheme, int32_t length, int32_t p) const {
  if (length > m_length - p) return false;
  const char* word = m_word + p;
  for (int32_t i = 0; i < length; ++i) {
    if (grapheme[i] != word[i]) return false;
  }
  return true;
}

void PhonemeLattice::ending_before(int32_t p) {
  m_before.clear();
  const uint64_t* ends = &m_ends[static_cast<size_t>(p) * m_live_words];
  for (size_t w = 0; w < m_live_words; ++w) {
    for (uint64_t bits = ends[w]; bits != 0; bits &= bits - 1) {
      m_before.push_back(static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
  }
}

PhonemeLattice::MatchMemory PhonemeLattice::add_candidates(int32_t p, MatchMemory memory) {
  // Kept in locals while the rules are visited.
  int64_t best_weight = memory.weight;
  int32_t best_correspondence = memory.correspondence;
  int best_right = memory.right;
  int best_left = memory.left;
  const unsigned char c = static_cast<unsigned char>(m_word[p]);
  const int t = c >= 'a' && c <= 'z' ? c - 96 : 0;
  const int32_t count = m_rules.table->grapheme_counts[t];
  const GraphemeEntry* entries = m_rules.grapheme_tables[t];
  std::vector<LatticeNode>& here = m_positions[static_cast<size_t>(p)];
  here.reserve(static_cast<size_t>(count) + 1);
  ending_before(p);
  for (int32_t e = 0; e < count; ++e) {
    const int32_t k = entries[e].correspondence;
    int64_t weight_sum = 0;
    const int32_t length = grapheme_length(k);
    if (!spelt_at(grapheme(k), length, p)) continue;
    const int32_t end = p + length;
    // Only the rules whose contexts may get past their first element, run
    // by run (rules in a row with the same contexts). A run whose right
    // context shares with the previous run the letters that decided that
    // run's miss misses alike; one with the same left context misses it
    // alike while no candidate was added meanwhile. A rule that adds no
    // candidate leaves the matching as it was, and so would the rest of its
    // run: the matcher goes on with the next run.
    int rc = 0;
    int decided = 0;  // the letters that decided rc, with the ending NUL when it matched
    int lc = 0;
    bool lc_known = false;
    bool first = true;
    for (const RuleRun& run : m_index.rules_at(t, e, static_cast<unsigned char>(m_word[end]), m_before, &m_rules_here)) {
      if (first || run.shared_letters < decided) rc = match_right_letters(m_index.letters(run), end, &decided);
      first = false;
      if (!run.same_left) lc_known = false;
      for (const IndexedRule& rule : m_index.rules(run)) {
        if (rc != 0 && (best_weight != 0 || rc == 1 || rc < best_right)) break;
        if (!lc_known) {
          lc = match_left_lattice(m_index.left(run), p);
          lc_known = true;
        }
        if (lc != 0 && (best_weight != 0 || lc == 1 || lc < best_left)) break;
        if (rc != 0 || lc != 0) {
          if (rc == 0 || (rc > best_right && best_right != 0) || lc == 0 || (lc > best_left && best_left != 0)) {
            // A near miss: remembered while no weighted rule matched fully.
            best_right = rc;
            best_left = lc;
            best_correspondence = k;
          }
          break;
        }
        // Each rule of the run adds its own candidate.
        weight_sum += rule.weight;
        if (weight_sum > best_weight) {
          best_weight = weight_sum;
          best_correspondence = k;
        }
        const int32_t chosen = rule.weight == 0 && best_correspondence != 0 ? best_correspondence : k;
        add_node(p, LatticeNode{.rule = &m_rules.rules[rule.rule], .left = m_index.left(run), .right = m_index.right(rule),
                                .continuation = nullptr, .weight_total = rule.weight,
                                .default_count = rule.weight == 0 ? 1 : 0, .end = end,
                                .correspondence = static_cast<uint16_t>(chosen), .pruned = 0});
        lc_known = false;  // a left context may ask for the candidates just added
        if (run.no_context) {
          best_weight = 0;
          best_correspondence = 0;
          best_right = -1;
          best_left = -1;
        }
      }
    }
  }
  return MatchMemory{best_weight, best_correspondence, best_right, best_left};
}

bool PhonemeLattice::prune(bool backward) {
  bool pruned_any = false;
  for (int32_t i = 1; i < m_length; ++i) {
    const int32_t p = backward ? m_length - i : i;
    for (LatticeNode& node : m_positions[static_cast<size_t>(p)]) {
      if (node.pruned != 0 || node.rule == nullptr) continue;
      const bool missed = backward
                              ? match_right_lattice(node.right, p + grapheme_length(node.correspondence)) != 0
                              : match_left_lattice(node.left, p) != 0;
      if (missed) {
        node.pruned = 1;
        refresh_live(p);
        pruned_any = true;
      }
    }
  }
  return pruned_any;
}

void PhonemeLattice::prune_all() {
  bool backward = true;
  while (prune(backward)) backward = !backward;
}

const LatticeNode* PhonemeLattice::best_path() {
  if (m_length < 2) return nullptr;
  m_path.assign(1, 1);
  m_path.reserve(static_cast<size_t>(m_length) + 1);
  m_constraints.assign(static_cast<size_t>(m_length) + XSC_CONTEXT_SIZE + 1, 0);
  m_visits = 0;
  return search(1, 0);
}

// The best live candidate at p on the current road: the path holds the
// correspondences chosen so far, m_constraints from index `constraints` the
// correspondences that right contexts still ask for.
const LatticeNode* PhonemeLattice::search(int32_t p, size_t constraints) {
  const LatticeNode* best = nullptr;
  int32_t best_count = INT32_MAX;
  int64_t best_weight = 0;
  // A candidate's right context extends the constraints while its road is
  // searched, and is taken back before the next candidate.
  const uint16_t first = m_constraints[constraints];
  for (LatticeNode& x : m_positions[static_cast<size_t>(p)]) {
    if (x.pruned != 0) continue;
    if (++m_visits > kSearchBudget) return nullptr;
    if (first != 0 && first != x.correspondence) continue;
    const size_t rest = first != 0 ? constraints + 1 : constraints;

    // The left context must be the road's latest correspondences; the right
    // context must agree with the pending constraints and extends them.
    bool appended = false;
    size_t appended_from = 0;
    if (x.rule != nullptr) {
      const int16_t* left = x.left;
      size_t i = 0;
      for (; left[i] != 0; ++i) {
        if (i >= m_path.size() || m_path[m_path.size() - 1 - i] != static_cast<uint16_t>(left[i])) break;
      }
      if (left[i] != 0) continue;
      const int16_t* right = x.right;
      size_t j = 0;
      for (; right[j] != 0 && m_constraints[rest + j] != 0; ++j) {
        if (m_constraints[rest + j] != static_cast<uint16_t>(right[j])) break;
      }
      if (right[j] != 0 && m_constraints[rest + j] != 0) continue;
      if (right[j] != 0) {
        appended = true;
        appended_from = rest + j;
        for (size_t a = appended_from; right[j] != 0; ++a, ++j) m_constraints[a] = static_cast<uint16_t>(right[j]);
        m_constraints[rest + j] = 0;
      }
    }

    bool reachable = true;
    if (m_word[x.end] != '\0' && x.continuation == nullptr) {
      m_path.push_back(x.correspondence);
      const LatticeNode* next = search(x.end, rest);
      m_path.pop_back();
      if (next == nullptr) {
        reachable = false;
      } else {
        x.continuation = next;
        x.weight_total += next->weight_total;
        x.default_count += next->default_count;
      }
    }
    if (appended) m_constraints[appended_from] = 0;
    if (m_visits > kSearchBudget) return nullptr;
    if (!reachable) continue;
    if (x.default_count < best_count || (x.default_count == best_count && x.weight_total > best_weight)) {
      best = &x;
      best_count = x.default_count;
      best_weight = x.weight_total;
    }
  }
  return best;
}

std::string PhonemeLattice::phonemes(const LatticeNode* first, size_t limit) const {
  std::string text;
  for (const LatticeNode* node = first; node != nullptr && text.size() < limit; node = node->continuation) {
    const char* ph = reinterpret_cast<const char*>(m_base + m_rules.correspondences[node->correspondence].phonemes);
    text.append(ph, strnlen(ph, limit - text.size()));
  }
  return text;
}
