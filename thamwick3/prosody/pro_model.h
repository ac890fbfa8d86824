// Duration models of the English prosody module: a weight table and a tree of
// phone statistics, read from one text file per dialect into static data.
//
// Byte layout in static data (native little-endian, 8-byte aligned):
//   DurationModel   {int32 weights, int32 statistics}: offsets from the
//                   segment base.
//   weights         2 positions x 13 locations x 2 domains of doubles,
//                   position-major (416 bytes).
//   statistics      one block whose start is the top level; inside it every
//                   link is an int64 offset from the block's start, -1 none:
//     ProStatsLevel {int64 models, int32 count, int32 parameter}
//     ProStatsModel {int64 name, double mean, double deviation, int64 sub}
//   and the NUL-terminated names.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"

struct SycProcess;

inline constexpr int PRO_MODEL_SEGMENT = SYC_STAD_EXEC;
inline constexpr int PRO_POSITIONS = 2;  // 0 "final", 1 "non-final"
inline constexpr int PRO_LOCATIONS = 13;
inline constexpr int PRO_DOMAINS = 2;  // 0 strength, 1 lengthening
inline constexpr int PRO_MAX_PARAMETERS = 32;
inline constexpr int PRO_MODEL_WORD = 1024;  // longest word or name of a model file

struct DurationModel {
  int32_t weights;
  int32_t statistics;
};

struct ProStatsLevel {
  int64_t models;
  int32_t count;
  int32_t parameter;
};
static_assert(sizeof(ProStatsLevel) == 16);

struct ProStatsModel {
  int64_t name;
  double mean;
  double deviation;
  int64_t sub;
};
static_assert(sizeof(ProStatsModel) == 32);

// The location names by index ("Cso" ... "N").
extern const char* const PRO_LOCATION_NAMES[PRO_LOCATIONS];

// The loader given to SycLoadStad: reads the model file named by the record
// and stores a DurationModel whose offset becomes the handle.
int epro_load_duration_model(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
void epro_unload_duration_model(int segment, SycStad* stad, SycProcess* engine);

// The loaded model at a record's handle, read through view; null when its
// parts do not lie inside the view.
const DurationModel* duration_model_at(const SycStadView& view, int32_t handle);

// The weight at [position][location][domain]; 0 outside the table.
double weight(const SycStadView& view, const DurationModel& model, int position, int location, int domain);

// Descends the statistics tree by names (names[k] is the key of a level
// whose parameter index is k) and gives the mean and deviation of the model
// reached; 0 (reported) for a bad name count or too few names.
int stats_lookup(SycProcess* engine, const SycStadView& view, const DurationModel& model, const char* const* names,
                 int count, double* mean, double* deviation);
