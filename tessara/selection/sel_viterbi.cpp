// The Viterbi pass of POLYPHONE voices: one recorded unit per slot, chosen
// by the least sum of target and join costs over a run of phonemes between
// missing diphones.
#include <algorithm>
#include <new>

#include "tessara/selection/sel_search.h"

namespace {

// One slot: the candidates of one unit position.
struct Slot {
  int start = 0;                    // its first phoneme within the run
  std::vector<SelUnitEntry> units;  // the candidates
  int32_t first_unit = 0;           // of the units in the .cat vectors
  int16_t count = 0;                // the candidate count
};

// A candidate of a slot with its best way there.
struct Lattice {
  int previous = -1;  // best candidate of the previous slot
  uint16_t join = 0;
  uint16_t target = 0;
  SelSubCosts sub;
  uint32_t cost = 0;  // cumulative
};

class Viterbi {
 public:
  Viterbi(const SelSearch& s, SelTarget* const* P, int n) : m_v(*s.voice), m_P(P), m_n(n) {}

  // Builds the slots of the run; its end (the phoneme after its last).
  int build_slots() {
    int j = 0;
    while (j < m_n - 1 && static_cast<int>(m_slots.size()) < m_n - 1) {
      Slot slot;
      slot.start = j;
      SelTarget* t = m_P[j];
      int step = 1;
      if (t->unit_count != 0 && t->preselected) {
        SelPreselection& pre = *t->preselected;
        slot.count = static_cast<int16_t>(sel_candidate_count(m_v.params, t->unit_count));
        pre.units.resize(std::min(pre.units.size(), static_cast<size_t>(std::max<int>(slot.count, 0))));
        slot.units = std::move(pre.units);
        slot.first_unit = pre.first_unit;
        t->preselected.reset();
        step = std::max(1, t->unit_length - 1);
      } else {
        const int32_t root = m_v.access.root(t->phone, m_P[j + 1]->phone);
        const std::unique_ptr<AccessNode> node =
            root != 0 ? access_tree_load_path(m_v.access, root, nullptr, m_n - j, ACCESS_DEPTH_ROOT) : nullptr;
        if (node) {
          slot.count = static_cast<int16_t>(sel_candidate_count(m_v.params, static_cast<int>(node->units.size())));
          slot.first_unit = node->first_unit;
          for (int k = 0; k < slot.count && k < static_cast<int>(node->units.size()); ++k) {
            const AccessUnit& u = node->units[static_cast<size_t>(k)];
            slot.units.push_back(SelUnitEntry{u.unit, u.first, u.last, u.part, 0});
          }
        }
      }
      // A slot without a candidate (no tree, no unit) ends the run.
      if (slot.units.empty()) return j + 1;
      m_slots.push_back(std::move(slot));
      j += step;
    }
    return m_n;
  }

  // Chooses the candidates of the slots built for a run ending at `end`.
  void choose(int end) {
    const size_t count = m_slots.size();
    if (count == 0) return;
    std::vector<std::vector<Lattice>> lattice(count);
    for (size_t i = 0; i < count; ++i) {
      const Slot& slot = m_slots[i];
      std::vector<Lattice>& here = lattice[i];
      here.resize(slot.units.size());
      for (size_t k = 0; k < slot.units.size(); ++k) {
        Lattice& e = here[k];
        e.target = sel_target_cost(m_v.costs, m_P, end, slot.start, slot.units[k], &e.sub);
        if (i == 0) {
          e.cost = e.target;
          continue;
        }
        const Slot& before = m_slots[i - 1];
        const std::vector<Lattice>& there = lattice[i - 1];
        uint32_t best = 0;
        for (size_t j = 0; j < there.size(); ++j) {
          const uint16_t join = sel_join_cost(m_v.costs, int64_t{before.first_unit} + static_cast<int64_t>(j),
                                              int64_t{slot.first_unit} + static_cast<int64_t>(k));
          const uint32_t via = there[j].cost + join;
          if (e.previous < 0 || via < best) {
            best = via;
            e.previous = static_cast<int>(j);
            e.join = join;
          }
        }
        e.cost = e.target + best;
      }
    }
    const std::vector<Lattice>& last = lattice.back();
    int chosen = 0;
    for (size_t k = 1; k < last.size(); ++k)
      if (last[k].cost < last[static_cast<size_t>(chosen)].cost) chosen = static_cast<int>(k);
    for (size_t i = count; i-- > 0;) {
      write(m_slots[i], m_slots[i].units[static_cast<size_t>(chosen)]);
      chosen = lattice[i][static_cast<size_t>(chosen)].previous;
    }
  }

 private:
  void write(const Slot& slot, const SelUnitEntry& unit) {
    SelTarget* t = m_P[slot.start];
    if (t->unit_length == 0) {
      t->unit_length = 2;
      t->key = {static_cast<uint8_t>(t->phone), static_cast<uint8_t>(m_P[slot.start + 1]->phone)};
    }
    t->unit_count = slot.count;
    t->request.first = unit.first;
    t->request.last = unit.last;
    t->request.part2 = unit.part;
    t->request.description = unit.unit;
  }

  const SelVoiceView& m_v;
  SelTarget* const* m_P;
  int m_n;
  std::vector<Slot> m_slots;
};

}  // namespace

int sel_candidate_count(const SelParams& params, int units) {
  int c = units * params.percentage / 100;
  if (c <= params.minimum) c = std::min<int>(params.minimum, units);
  return std::min<int>(c, params.maximum);
}

int sel_viterbi(const SelSearch& s, SelTarget* const* P, int n) {
  try {
    for (int from = 0; from < n - 1;) {
      Viterbi pass(s, P + from, n - from);
      int end = pass.build_slots();
      if (end == 1) {
        // The run's first pair has no unit: a missing unit there.
        SelTarget* t = P[from];
        t->unit_length = 2;
        t->unit_count = 0;
        t->key.clear();
        t->preselected.reset();
        end = 2;
      } else {
        pass.choose(end);
      }
      if (from + end >= n) break;
      from += end - 1;
    }
    return 1;
  } catch (const std::bad_alloc&) {
    SycMsgWhere(s.task, SEL_SOURCE_VITERBI, __LINE__);
    SycMsg(s.engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
    return 0;
  }
}
