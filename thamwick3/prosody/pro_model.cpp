#include "thamwick3/prosody/pro_model.h"

#include <cstring>

#include "global/syc/sycmsg.h"

namespace {

constexpr const char* STATS_SOURCE = "thamwick3/prosody/statsmdl";

// A record of the statistics block at a block-relative offset, null when it
// does not lie inside the view.
template <typename T>
const T* stats_record(const SycStadView& view, const DurationModel& model, int64_t offset) {
  if (offset < 0) return nullptr;
  return reinterpret_cast<const T*>(view.span(static_cast<int64_t>(model.statistics) + offset, sizeof(T)));
}

const ProStatsModel* model_of(const SycStadView& view, const DurationModel& model, const ProStatsLevel& level,
                              int index) {
  return stats_record<ProStatsModel>(view, model, level.models + static_cast<int64_t>(index) * sizeof(ProStatsModel));
}

// Byte comparison of a model's name with key; unnamed models sort last.
int compare_name(const SycStadView& view, const DurationModel& model, const ProStatsModel& m, const char* key) {
  if (m.name < 0) return 1;
  const char* name = view.text(static_cast<int64_t>(model.statistics) + m.name);
  if (name == nullptr) return 1;
  return std::strcmp(name, key);
}

// The model of level named key, null when none is.
const ProStatsModel* find_model(const SycStadView& view, const DurationModel& model, const ProStatsLevel& level,
                                const char* key) {
  int low = 0;
  int high = level.count - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const ProStatsModel* m = model_of(view, model, level, middle);
    if (m == nullptr) return nullptr;
    const int order = compare_name(view, model, *m, key);
    if (order == 0) return m;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return nullptr;
}

}  // namespace

const char* const PRO_LOCATION_NAMES[PRO_LOCATIONS] = {"Cso", "cSo", "csO", "No", "nO", "Cl", "cL",
                                                         "Clo", "cLo", "clO", "Cs", "cS", "N"};

const DurationModel* duration_model_at(const SycStadView& view, int32_t handle) {
  const auto* model = reinterpret_cast<const DurationModel*>(view.span(handle, sizeof(DurationModel)));
  if (model == nullptr) return nullptr;
  if (view.span(model->weights, sizeof(double) * PRO_POSITIONS * PRO_LOCATIONS * PRO_DOMAINS) == nullptr) return nullptr;
  if (view.span(model->statistics, sizeof(ProStatsLevel)) == nullptr) return nullptr;
  return model;
}

double weight(const SycStadView& view, const DurationModel& model, int position, int location, int domain) {
  if (position < 0 || position >= PRO_POSITIONS || location < 0 || location >= PRO_LOCATIONS || domain < 0 ||
      domain >= PRO_DOMAINS) {
    return 0.0;
  }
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
  const ProStatsLevel* top = stats_record<ProStatsLevel>(view, model, 0);
  const ProStatsModel* current = top != nullptr && top->count > 0 ? model_of(view, model, *top, 0) : nullptr;
  if (current == nullptr) return 0;
  // A well-formed tree is at most as deep as it has levels; the bound only
  // guards a damaged image whose links loop.
  for (int depth = 0; current->sub >= 0 && depth < 4096; ++depth) {
    const ProStatsLevel* level = stats_record<ProStatsLevel>(view, model, current->sub);
    if (level == nullptr) break;
    if (level->parameter < 0 || level->parameter >= count) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): too few parameter names passed\n", STATS_SOURCE, __LINE__);
      return 0;
    }
    const char* key = names[level->parameter];
    const ProStatsModel* next = key != nullptr ? find_model(view, model, *level, key) : nullptr;
    if (next == nullptr) break;
    current = next;
  }
  *mean = current->mean;
  *deviation = current->deviation;
  return 1;
}
