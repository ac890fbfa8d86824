/*
 * Answers weight and statistics queries from a duration model that lies as raw bytes in static
 * data, checking reads against the view instead of copying the model out. duration_model_at turns
 * a handle into a model, whose offsets weight and stats_lookup then follow. A lookup goes from
 * level to level through StatsBlock and hashes its keys with stats_name_hash, which also places
 * the names when the model is loaded, so a change to it affects both sides.
 */
#include "thamwick3/prosody/pro_model.h"

#include <cstring>

#include "global/syc/sycmsg.h"

namespace {

constexpr const char* STATS_SOURCE = "thamwick3/prosody/statsmdl";

// The statistics block of a model as the view allows it: every read is
// checked to lie inside the view (preloaded data ends at its limit, trusted
// data has none).
class StatsBlock {
 public:
  StatsBlock(const SycStadView& view, const DurationModel& model)
      : m_start(view.span(model.statistics, sizeof(ProStatsLevel))) {
    // Offsets in the block count from model.statistics, so a limit of 1000 and statistics at 600
    // leave 400 bytes. Without a start m_size stays 0.
    if (m_start != nullptr) m_size = view.limit == 0 ? UINT64_MAX : view.limit - static_cast<uint64_t>(model.statistics);
  }

  // size bytes at a block-relative offset, null when they do not all lie
  // inside the view.
  const uint8_t* bytes(int64_t offset, uint64_t size) const {
    // The size is compared with what is left after the offset, not added to it, so the sum cannot
    // wrap: with 400 bytes, offset 392 and size 8 pass, size 9 fails.
    if (m_start == nullptr || offset < 0 || static_cast<uint64_t>(offset) > m_size ||
        size > m_size - static_cast<uint64_t>(offset)) {
      return nullptr;
    }
    return m_start + offset;
  }

  template <typename T>
  const T* record(int64_t offset) const {
    return reinterpret_cast<const T*>(bytes(offset, sizeof(T)));
  }

  const ProStatsModel* model_of(const ProStatsLevel& level, int index) const {
    return record<ProStatsModel>(level.models + static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(ProStatsModel)));
  }

  // The model of level named key (hash and length from stats_name_hash),
  // null when none is.
  const ProStatsModel* find_model(const ProStatsLevel& level, const char* key, uint32_t hash, size_t length) const {
    const int32_t size = level.slot_count;
    // The mask below works only for a power of two. A level without names has 0 slots and also
    // ends here.
    if (size <= 0 || (size & (size - 1)) != 0) return nullptr;
    const auto* slots = reinterpret_cast<const ProStatsSlot*>(
        bytes(level.slots, sizeof(ProStatsSlot) * static_cast<uint64_t>(size)));
    if (slots == nullptr) return nullptr;
    const uint32_t mask = static_cast<uint32_t>(size) - 1;
    uint32_t at = hash & mask;
    // An empty slot ends the search because insertion would have used it for this name; the probe
    // count ends it in a table with no empty slot.
    for (int32_t probes = 0; probes < size && slots[at].model >= 0; ++probes, at = (at + 1) & mask) {
      if (slots[at].hash != hash || slots[at].model >= level.count) continue;
      const ProStatsModel* m = model_of(level, slots[at].model);
      if (m == nullptr || m->name < 0) continue;
      // The name matches when its bytes and the NUL after them are the key's.
      const uint8_t* name = bytes(m->name, length + 1);
      if (name != nullptr && std::memcmp(name, key, length + 1) == 0) return m;
    }
    return nullptr;
  }

 private:
  const uint8_t* m_start;
  uint64_t m_size = 0;
};

}  // namespace

const char* const PRO_LOCATION_NAMES[PRO_LOCATIONS] = {"Cso", "cSo", "csO", "No", "nO", "Cl", "cL",
                                                         "Clo", "cLo", "clO", "Cs", "cS", "N"};

uint32_t stats_name_hash(const char* name, size_t* length) {
  uint32_t hash = 2166136261u;
  size_t n = 0;
  for (; name[n] != '\0'; ++n) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // give another hash.
    hash = (hash ^ static_cast<unsigned char>(name[n])) * 16777619u;
  }
  *length = n;
  return hash;
}

const DurationModel* duration_model_at(const SycStadView& view, int32_t handle) {
  const auto* model = reinterpret_cast<const DurationModel*>(view.span(handle, sizeof(DurationModel)));
  if (model == nullptr) return nullptr;
  if (view.span(model->weights, sizeof(double) * PRO_POSITIONS * PRO_LOCATIONS * PRO_DOMAINS) == nullptr) return nullptr;
  // Only the top level's header is checked here; deeper parts are checked as StatsBlock reads
  // them.
  if (view.span(model->statistics, sizeof(ProStatsLevel)) == nullptr) return nullptr;
  return model;
}

double weight(const SycStadView& view, const DurationModel& model, int position, int location, int domain) {
  if (position < 0 || position >= PRO_POSITIONS || location < 0 || location >= PRO_LOCATIONS || domain < 0 ||
      domain >= PRO_DOMAINS) {
    return 0.0;
  }
  // Position 1, location 2, domain 1 give (1 * 13 + 2) * 2 + 1 = 31, a double 248 bytes into the
  // table.
  const int64_t index = (static_cast<int64_t>(position) * PRO_LOCATIONS + location) * PRO_DOMAINS + domain;
  const uint8_t* cell = view.span(model.weights + index * static_cast<int64_t>(sizeof(double)), sizeof(double));
  if (cell == nullptr) return 0.0;
  double value;
  std::memcpy(&value, cell, sizeof value);
  return value;
}

int stats_lookup(SycProcess* engine, const SycStadView& view, const DurationModel& model, const char* const* names,
                 int count, double* mean, double* deviation) {
  if (count < 1 || count > PRO_MAX_PARAMETERS || names == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): how many (> %d or < 1) parameter names passed\n", STATS_SOURCE,
           __LINE__, PRO_MAX_PARAMETERS);
    return 0;
  }
  const StatsBlock block(view, model);
  const ProStatsLevel* top = block.record<ProStatsLevel>(0);
  // The walk starts at the top level's first model whatever its name; its figures are the answer
  // when nothing deeper matches.
  const ProStatsModel* current = top != nullptr && top->count > 0 ? block.model_of(*top, 0) : nullptr;
  if (current == nullptr) return 0;
  // A well-formed tree is at most as deep as it has levels; the bound only
  // guards a damaged image whose links loop.
  for (int depth = 0; current->sub >= 0 && depth < 4096; ++depth) {
    const ProStatsLevel* level = block.record<ProStatsLevel>(current->sub);
    if (level == nullptr) break;
    // This fails the call and leaves the outputs unwritten, while a null key or an unknown name
    // below only ends the descent at the last model reached.
    if (level->parameter < 0 || level->parameter >= count) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): too few parameter names passed\n", STATS_SOURCE, __LINE__);
      return 0;
    }
    const char* key = names[level->parameter];
    if (key == nullptr) break;
    size_t length = 0;
    const uint32_t hash = stats_name_hash(key, &length);
    const ProStatsModel* next = block.find_model(*level, key, hash, length);
    if (next == nullptr) break;
    current = next;
  }
  *mean = current->mean;
  *deviation = current->deviation;
  return 1;
}
