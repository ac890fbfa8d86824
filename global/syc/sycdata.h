// Static data of an engine instance.
//
// An engine keeps the data its modules load (lexicons, rule sets, unit
// dictionaries, description files) in two static-data segments:
//   segment 0 (SYC_STAD_EXEC)  execution statics, kept while the engine runs;
//   segment 1 (SYC_STAD_INIT)  initialisation statics, released when init ends.
// Everything stored in a segment that points into a segment is an offset from
// that segment's base (engine->stad_base[segment]), so the same bytes work at
// any address: a `.dat` file is mapped once per process and shared by every
// engine that names it, and two System V shared-memory segments can be
// attached by several processes.
//
// Offsets are 32-bit and always relative to their own segment's base; a
// segment (and the heap blocks an engine hands out beside it) never spans
// more than 2 GiB, so every offset fits whatever the segment's address.
// Heap blocks (block mode) are carved from an address region reserved within
// reach of the segment base, never from the general heap.
//
// `.dat` file (little-endian):
//   0   u32  bytes in use of segment 0
//   4   u32  bytes in use of segment 1
//   8   u32  file offset of segment 0 (16)
//   12  u32  file offset of segment 1 (16 + size of segment 0)
//   16  ...  segment 0, then segment 1
//   end - 33: the signature text "Static data file signature - 1995"
// A segment's first 32-bit word holds the offset of its first access record
// (0: none); the rest are blocks at offsets aligned to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SycProcess;

// The two segments.
inline constexpr int SYC_STAD_EXEC = 0;
inline constexpr int SYC_STAD_INIT = 1;
inline constexpr int SYC_STAD_SEGMENTS = 2;

// Blocks a segment can hand out (size of its block table).
inline constexpr int SYC_DATA_NB = 32768;

// Default segment sizes when building.
inline constexpr uint32_t SYC_STAD_EXEC_DEFAULT_SIZE = 134217728;
inline constexpr uint32_t SYC_STAD_INIT_DEFAULT_SIZE = 850000;

// The text that ends every static-data file (written without a terminator).
inline constexpr char SYC_STAD_SIGNATURE[] = "Static data file signature - 1995";
inline constexpr size_t SYC_STAD_SIGNATURE_LEN = sizeof(SYC_STAD_SIGNATURE) - 1;
static_assert(SYC_STAD_SIGNATURE_LEN == 33);

inline constexpr size_t SYC_STAD_HEADER_SIZE = 16;
inline constexpr size_t SYC_STAD_PATH_SIZE = 260;

// Access modes of an access record.
enum SycStadAccess : int32_t {
  SYC_STAD_OPEN_FD = 0,      // opened as a read-only descriptor
  SYC_STAD_OPEN_TEXT = 1,    // opened as a text stream ("rt")
  SYC_STAD_LOAD_FOUND = 2,   // loaded by a loader after a file search
  SYC_STAD_LOAD_NAMED = 3,   // loaded by a loader, the name taken as given
};

// States of an access record.
enum SycStadState : int32_t {
  SYC_STAD_FD_OPEN = 0,
  SYC_STAD_TEXT_OPEN = 1,
  SYC_STAD_LOADED = 2,
  SYC_STAD_NOT_LOADED = 3,
  SYC_STAD_FAILED = 4,       // loading failed: access denied from then on
};

// Access record of one data file, allocated inside its segment (280 bytes,
// native little-endian words, used in place from mapped files).
struct SycStad {
  char path[SYC_STAD_PATH_SIZE];  // NUL-terminated; for preloaded data the path at build time
  int32_t access;                 // SycStadAccess
  int32_t state;                  // SycStadState
  int32_t handle;                 // descriptor (states 0 and 1) or offset of the loaded data (state 2)
  int32_t users;                  // user count
  int32_t next;                   // offset of the next record in the same segment (0: last)
};
static_assert(sizeof(SycStad) == 280, "SycStad mirrors its 280-byte layout");

// Loader given to SycLoadStad: reads the file named by the record, allocates
// its data in the segment, stores the data's offset as the handle, sets the
// state to SYC_STAD_LOADED and returns nonzero.
typedef int (*SycStadLoader)(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// Unloader given to SycUnloadStad: frees what the loader built.
typedef void (*SycStadUnloader)(int segment, SycStad* stad, SycProcess* engine);

// Use and build modes.
enum SycStadUseMode : int { SYC_STAD_USE_NONE = 0, SYC_STAD_USE_FILE = 1, SYC_STAD_USE_SHM = 2, SYC_STAD_USE_READ_FILE = 3 };
enum SycStadBuildMode : int { SYC_STAD_BUILD_NONE = 0, SYC_STAD_BUILD_FILE = 1, SYC_STAD_BUILD_SHM = 2 };

namespace kvx {
class StadRegion;
struct StadMapping;
struct StadStreams;
}

// Per-segment state of an engine.
struct SycStadSegment {
  uint8_t* base;            // segment base (also engine->stad_base[i])
  uint32_t capacity;        // segment mode: the segment size; block mode: 0 (unlimited)
  uint32_t used;            // segment mode: bytes in use (4 at start)
  uint32_t preloaded_size;  // bytes that came from a file or shared memory (0: none)
  int32_t* blocks;          // block table: offset of every block handed out
  int32_t block_count;
  int32_t head;             // offset of the first access record (0: none)
  int32_t preloaded_head;   // head of the list as it was preloaded
  int shmid;                // shared-memory identifier (-1: none)
  void* heap;               // heap segment of a file being built (freed at release)
};

// Static-data record of one engine instance; allocated by SycStaticDataInit,
// freed by SycStaticDataReleaseExec.
struct SycStaticData {
  int modes_set;            // 1 once SycStaticDataInit has set the modes
  int use_mode;             // SycStadUseMode
  int build_mode;           // SycStadBuildMode
  int segment_mode;         // 1: bump allocation inside the segments; 0: heap blocks
  int preloaded;            // data came from a file or shared memory
  int init_released;        // segment 1 has been released
  int shm_published;        // built shared-memory identifiers were published (kept after close)
  int hold_loaded;          // releases keep loaded data for the tasks opened next (SycStaticDataHoldLoaded)
  SycStadSegment seg[SYC_STAD_SEGMENTS];
  char file_path[SYC_STAD_PATH_SIZE];  // the static-data file in use ("" when none)
  kvx::StadRegion* region;  // this engine's own address region (block mode, attached segments)
  kvx::StadMapping* mapping;  // the shared mapping of the `.dat` file in use
  kvx::StadStreams* streams;  // text streams of open records, by descriptor
  // Resource file state of the engine (see global/appl/resource.h).
  int32_t rsrc_header;      // offset (segment 1) of the resource header record, 0: none
  char rsrc_dir[SYC_STAD_PATH_SIZE];  // the resource directory
};

// Sets the modes and prepares the segments. use_name: the -d value (null: no
// -d; "" the engine name with ".dat"; "shm" the two shared-memory
// identifiers n1 and n2), build_name: the -s value (null: no -s; "", a file
// or "shm"); n1, n2: the sizes of the segments to build, or the identifiers.
// 1 on success, 0 on failure (reported).
int SycStaticDataInit(SycProcess* engine, const char* use_name, const char* build_name, long n1, long n2);

// Writes the segments being built to a file or publishes the shared-memory
// identifiers. 1 or 0.
int SycStaticDataSave(SycProcess* engine, const char* name);

// Releases the initialisation statics (end of init; at close when building).
void SycStaticDataReleaseInit(SycProcess* engine);
// Releases the execution statics and the segments, and frees the record.
void SycStaticDataReleaseExec(SycProcess* engine);

// Static allocators: the offset of a new block from the segment's base, 0 on
// failure (reported).
int32_t SycStaticDataMalloc(SycProcess* engine, int segment, size_t size);
int32_t SycStaticDataCalloc(SycProcess* engine, int segment, size_t count, size_t size);
int32_t SycStaticDataMallocAligned(SycProcess* engine, int segment, size_t size, size_t alignment);
int32_t SycStaticDataCallocAligned(SycProcess* engine, int segment, size_t count, size_t size, size_t alignment);
// Frees a heap block handed out beside preloaded data; nothing otherwise.
void SycStaticDataFree(SycProcess* engine, int segment, int32_t offset);

// Address of an offset in a segment (null for offset 0), and back.
void* SycStaticDataAddr(SycProcess* engine, int segment, int32_t offset);
// The base of a segment (offsets stored in it are relative to it), or null.
uint8_t* SycStaticDataBase(SycProcess* engine, int segment);
int32_t SycStaticDataOffset(SycProcess* engine, int segment, const void* address);
// Copies a string into a new block of the segment; its offset, 0 on failure.
int32_t SycStaticDataStrdup(SycProcess* engine, int segment, const char* text);

// The static-data file the engine uses, or null.
const char* SycStaticDataFilePath(SycProcess* engine);
// 1 when the engine's data came from a file or shared memory.
int SycStaticDataPreloaded(SycProcess* engine);
// Bytes of a segment that came from a file or shared memory (0 when none):
// data at offsets below it are an image's, to be checked before use.
uint32_t SycStaticDataPreloadedSize(SycProcess* engine, int segment);
// 1 when the engine builds static data (-s).
int SycStaticDataBuilding(SycProcess* engine);

// Finds or creates the access record of a data file. access: SycStadAccess;
// the directories to search follow name, ended by a null pointer (an empty
// directory is the current directory). Null when not found.
SycStad* SycGetStad(SycProcess* engine, int segment, int access, const char* name, ...);
// The same with the directories as a null-terminated list.
SycStad* SycGetStadList(SycProcess* engine, int segment, int access, const char* name,
                        const char* const* directories);

// Makes the record's data available (opens the file or runs the loader):
// nonzero when the data are there.
int SycLoadStad(SycStadLoader loader, SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// One user less; with release set and no user left the file is closed or the
// data unloaded (through the unloader, or by freeing the heap block).
void SycUnloadStad(SycProcess* engine, int release, SycStadUnloader unloader, int segment, SycStad* stad);

// While hold is set, a release of data a loader built leaves them loaded
// (without users) instead of unloading them, so that the tasks of an engine
// that closes its tasks and opens them again (SycReopenTasks) find their
// data there and read them anew rather than loading the files again. Files
// opened as descriptors or streams are closed as before: a reader expects
// them at their start. The data then go with the engine's static data, or
// at a release once hold is cleared again.
void SycStaticDataHoldLoaded(SycProcess* engine, bool hold);

// The text stream of a record opened with SYC_STAD_OPEN_TEXT (state
// SYC_STAD_TEXT_OPEN), or null.
FILE* SycStadStream(SycProcess* engine, const SycStad* stad);

// A table read in place from static data. Data that the access record
// brought from a `.dat` file or shared memory were written by another
// process: every span and string a reader takes from them must lie inside
// the segment's preloaded bytes. Data this engine loaded itself are trusted.
struct SycStadView {
  const uint8_t* base;  // the segment base
  uint64_t limit;       // preloaded bytes of the segment; 0 when trusted

  // The address of size bytes at offset; null for offset 0 and, for
  // preloaded data, when they do not all lie inside the limit.
  const uint8_t* span(int64_t offset, uint64_t size) const;
  // The NUL-terminated string at offset; null as for span, and for
  // preloaded data when it does not end inside the limit.
  const char* text(int64_t offset) const;
};

// The view of the data an access record of the segment leads to.
SycStadView SycStaticDataView(SycProcess* engine, int segment, const SycStad* stad);
