// Static data shared between the engines of a process (see sycdata.h for
// static data themselves and sycdata_images.h for the images behind it).
#pragma once

#include <cstddef>
#include <cstdint>

struct SycProcess;

// A read-only block holding prefix followed by the first bytes of the file
// open at fd, shared by every engine of the process that asks for the same
// bytes of the same file (one copy in memory, mapped into each engine's
// region). The block's offset, or 0 when it cannot be shared (an engine
// building static data, whose segments must hold a copy; no room; no memory
// file): the caller then loads its own copy. Nothing is reported. Writing
// into the block faults. It goes like any heap block.
int32_t SycStaticDataShareFile(SycProcess* engine, int segment, int fd, const void* prefix, size_t prefix_size,
                               size_t bytes);
