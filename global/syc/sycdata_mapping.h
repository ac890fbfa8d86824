// The process-wide list of mapped static-data files.
//
// A `.dat` file is mapped once per process, whatever the number of engines
// that use it; each engine holds one user of its mapping. Files are told
// apart by identity (device and inode), so two names of one file share a
// mapping and a file replaced on disk gets a new one. Every look-up, user
// change and removal happens under one process-wide mutex.
#pragma once

#include <sys/types.h>

#include <memory>

#include "global/syc/sycdata_file.h"
#include "global/syc/sycdata_region.h"

namespace kvx {

struct StadMapping {
  dev_t device = 0;
  ino_t inode = 0;
  int users = 0;
  DatLayout layout{};
  size_t length = 0;                   // bytes mapped (up to the end of the last segment)
  std::unique_ptr<StadRegion> region;  // the mapping at its start, heap blocks after it
  uint8_t* base(int segment) const { return region->start() + layout.offset[segment]; }
};

enum class MappingResult { kOk, kMapFailed, kCorrupt };

// Finds the mapping of the file open at fd, or maps it (read-only, private)
// with the given layout, already checked against the file's size. A new
// mapping's access-record chains are checked too. On success the mapping has
// one user more. errno tells why a mapping failed.
MappingResult stad_mapping_acquire(int fd, const DatLayout& layout, StadMapping** out);

// One user less; the last user unmaps the file and forgets it.
void stad_mapping_release(StadMapping* mapping);

// Users of the mapping of the file at path (0 when not mapped).
int stad_mapping_users(const char* path);

}  // namespace kvx
