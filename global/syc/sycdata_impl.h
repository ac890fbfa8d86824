// Internals shared by the static-data units.
#pragma once

#include <cstdio>
#include <memory>
#include <unordered_map>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_mapping.h"
#include "global/syc/sycdata_region.h"
#include "global/syc/sycengine.h"

namespace kvx {

// Source name in the framework's messages.
inline constexpr const char* kStadSource = "global/syc/sycdata";

// Text streams of the records an engine has opened, by descriptor.
struct StadStreams {
  std::unordered_map<int, FILE*> by_fd;
};

inline SycStaticData* stad_of(SycProcess* engine) { return engine != nullptr ? engine->stad : nullptr; }

inline bool stad_segment_ok(int segment) { return segment == SYC_STAD_EXEC || segment == SYC_STAD_INIT; }

// The record at an offset of a segment.
inline SycStad* stad_record(SycStaticData* sd, int segment, int32_t offset) {
  return reinterpret_cast<SycStad*>(sd->seg[segment].base + offset);
}

// True when an offset lies inside the data preloaded from a file or shared
// memory (which are never written).
inline bool stad_offset_preloaded(const SycStaticData* sd, int segment, int64_t offset) {
  return sd->preloaded && offset > 0 && offset < sd->seg[segment].preloaded_size;
}

// True when the engine keeps all its static data in its own segments (it
// builds or uses saved static data): it shares no process-wide table.
inline bool stad_keeps_own(const SycStaticData* sd) {
  return sd->segment_mode || sd->preloaded || sd->build_mode != SYC_STAD_BUILD_NONE || sd->mapping != nullptr;
}

// The framework's own unloader: does nothing (blocks are freed with their
// segment) and is not announced.
void stad_empty_unloader(int segment, SycStad* stad, SycProcess* engine);

// True when a record lies inside preloaded data.
bool stad_record_preloaded(const SycStaticData* sd, int segment, const SycStad* record);

// The region that hands out this engine's heap blocks (null in segment mode).
StadRegion* stad_heap_region(SycStaticData* sd);

// Frees a heap block handed out to the segment and forgets it; false when
// the offset is no heap block of the segment.
bool stad_free_block(SycStaticData* sd, int segment, int32_t offset);

// Runs the loader for a copy of the record with a static data of its own
// (block mode, a region of its own), the engine's static data left as they
// were: the region that holds what the loader built, with *root the offset
// it gave (relative to the region's start), or null when it failed.
std::unique_ptr<StadRegion> stad_build_apart(SycProcess* engine, int segment, const SycStad* stad,
                                             SycStadLoader loader, intptr_t user, int32_t* root);

}  // namespace kvx
