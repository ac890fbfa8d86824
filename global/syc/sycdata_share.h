// Static data shared between the engines of a process (see sycdata.h for
// static data themselves and sycdata_images.h for the images behind it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct SycProcess;
struct SycStad;

// A read-only block holding prefix followed by the first bytes of the file
// open at fd, shared by every engine of the process that asks for the same
// bytes of the same file (one copy in memory, mapped into each engine's
// region). The block's offset, or 0 when it cannot be shared (an engine
// building static data, whose segments must hold a copy; no room; no memory
// file): the caller then loads its own copy. Nothing is reported. Writing
// into the block faults. It goes like any heap block.
int32_t SycStaticDataShareFile(SycProcess* engine, int segment, int fd, const void* prefix, size_t prefix_size,
                               size_t bytes);

// Writes the bytes of a table a loader parses from a file; false after the
// messages that say why the file does not give them.
using SycDerivedMaker = std::function<bool(std::string* bytes)>;

enum class SycShareResult {
  kShared,  // the block is mapped
  kOwn,     // the engine loads its own copy (it builds static data, no room, no memory file)
  kFailed,  // make failed (it reported why)
};

// A read-only block holding the bytes make derives from the file at path (a
// table a loader parses from it), shared by every engine of the process that
// asks for the same tag (the loader and what else the bytes depend on) of
// the same file: made by the first engine that asks, mapped into each
// engine's region. A file replaced on disk is made anew. *offset is the
// block's offset when kShared. It goes like any heap block. An engine that
// builds or uses saved static data gets kOwn (its segments keep a copy).
SycShareResult SycStaticDataShareDerived(SycProcess* engine, int segment, const char* path, std::string_view tag,
                                         const SycDerivedMaker& make, int32_t* offset);

// Loads a record's block from what make derives from its file: the process's
// shared copy (SycStaticDataShareDerived) when this engine may share it,
// else a copy of the engine's own in segment. Sets the record's handle and
// state. 1 when loaded; 0 when make failed (it reported why), or when no
// static memory could be had (after no_memory's message, which takes the
// record's path; the record is marked failed).
int SycStaticDataLoadDerived(SycProcess* engine, int segment, SycStad* stad, std::string_view tag,
                             const SycDerivedMaker& make, const char* no_memory);
