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
//     ProStatsLevel {int64 models, int32 count, int32 parameter,
//                    int64 slots, int32 slot_count, int32 0}
//     ProStatsModel {int64 name, double mean, double deviation, int64 sub}
//     ProStatsSlot  {uint32 hash, int32 model}
//   and the NUL-terminated names. A level's models are sorted by name; its
//   slots (a power of two of them, at least twice its named models, or none
//   for a level without names) are an open-addressing hash index of the
//   names: a name's search starts at slot stats_name_hash & (slot_count - 1)
//   and steps one slot on (wrapping) until a slot whose model is -1.
#pragma once

#include <cstddef>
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
  int64_t slots;
  int32_t slot_count;
  int32_t unused;
};
static_assert(sizeof(ProStatsLevel) == 32);

struct ProStatsModel {
  int64_t name;
  double mean;
  double deviation;
  int64_t sub;
};
static_assert(sizeof(ProStatsModel) == 32);

struct ProStatsSlot {
  uint32_t hash;  // stats_name_hash of the model's name
  int32_t model;  // index among the level's models, -1 for an empty slot
};
static_assert(sizeof(ProStatsSlot) == 8);

// The hash of a model name the slots are keyed by (FNV-1a over its bytes);
// *length gets the name's length.
uint32_t stats_name_hash(const char* name, size_t* length);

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
