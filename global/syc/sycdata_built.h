// Tables built from read-only data files, kept once per process.
//
// A loader that parses a data file into tables (a rule file, a tagger's
// tables) does the same work, with the same result, in every engine that
// names the file. Here the first engine that needs the tables builds them
// into a static-data space of their own, apart from its segments; the
// built form is then sealed read-only and kept in a process-wide store,
// and every later engine that asks for the same file with the same loader
// is handed the same tables instead of parsing the file again. The tables
// are told apart by the file's identity (device, inode, size, modification
// time) and the loader, so a file replaced on disk is built anew. When the
// last user releases them, the tables stay in the store for the next engine
// that asks (channels on a voice often come one at a time), within a bound
// in bytes and in tables, the longest unused going first; unused tables of a
// file since changed on disk go at once. The store holds a bounded number of
// tables; when every one is in use, an engine gets tables of its own, built
// the same way.
//
// Offsets inside built tables are relative to the table's own base
// (`SycBuiltTable::base`), as they are relative to a segment's base in
// static data: the loader runs unchanged. A module keeps what it derives
// from the tables once (an index over them) with them, as their extra.
// Anything a module changes while it runs stays in its own task data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_keep.h"

namespace kvx {
class StadRegion;
// Drops the tables an engine's static data keep (SycStaticDataKeepBuilt).
void stad_drop_kept(SycStaticData* sd);
}

// What a module derives from built tables once (an index over them): kept
// and freed with them, and read only.
struct SycBuiltExtra {
  virtual ~SycBuiltExtra() = default;
};

// Built tables: the space that holds them, the offset of their root and the
// module's extra. Never changed once built (their pages are read-only).
class SycBuiltTable {
 public:
  SycBuiltTable(std::unique_ptr<kvx::StadRegion> space, int32_t root);
  ~SycBuiltTable();
  SycBuiltTable(const SycBuiltTable&) = delete;
  SycBuiltTable& operator=(const SycBuiltTable&) = delete;

  // Offsets in the tables are relative to this base.
  const uint8_t* base() const;
  int32_t root() const { return m_root; }
  // Bytes the tables take (the extra aside).
  size_t bytes() const;
  const SycBuiltExtra* extra() const { return m_extra.get(); }

 private:
  friend struct SycBuiltMaker;
  std::unique_ptr<kvx::StadRegion> m_space;
  int32_t m_root;
  std::unique_ptr<const SycBuiltExtra> m_extra;
};

using SycBuiltRef = std::shared_ptr<const SycBuiltTable>;

// Derives the module's extra from tables just built (base, root offset):
// null after a level-2 message when that fails.
using SycBuiltFinish = std::unique_ptr<const SycBuiltExtra> (*)(SycProcess* engine, const uint8_t* base, int32_t root);

enum class SycBuiltResult {
  kShared,  // *ref holds the tables
  kOwn,     // this engine keeps the file in its own static data (SycLoadStad)
  kFailed,  // the loader or finish failed (they reported why)
};

// How tables are built from a file: the loader, the value it is given, what
// else the build depends on, and the module's finish (may be null: no
// extra). Two builds give the same tables when the file, the loader, the
// inputs and the finish are the same; the user value is not compared, so
// whatever it lets the loader read must be in the inputs.
struct SycBuildRecipe {
  SycStadLoader loader = nullptr;
  intptr_t user = 0;
  std::string_view inputs;  // bytes that tell builds of one file apart (a voice's phone count ...)
  SycBuiltFinish finish = nullptr;
};

// The tables the recipe builds from the record's file, shared with every
// engine of the process that asks for the same. kOwn when the engine must
// hold its own copy: it builds static data (-s), uses preloaded static data
// (-d), or has the record loaded already (the caller then loads as
// before). The loader runs with a static data of its own: it allocates,
// addresses and frees blocks of the segment it is given, and finds no
// access record, no resource and nothing else of the engine's static data
// (what it needs of them comes through its user value).
SycBuiltResult SycStaticDataShareBuilt(SycProcess* engine, int segment, const SycStad* stad,
                                       const SycBuildRecipe& recipe, SycBuiltRef* ref);

// Appends the path and identity of a further file a build reads (a module
// whose tables come from several files builds them all from one record's
// loader) to a recipe's inputs, so that a change to any of the files gives a
// build of its own. False when the path names no regular file.
bool SycBuiltAddFileInput(const char* path, std::string* inputs);

// Gives up an engine's reference to shared tables (null: nothing), traced
// like an unload.
void SycStaticDataReleaseBuilt(SycProcess* engine, const SycStad* stad, SycBuiltRef* ref);

// Tables an engine-wide load shares (what a module's global init builds,
// read by every task of the engine): held under a name until the engine's
// static data are released. A second keep under one name replaces the
// first.
void SycStaticDataKeepBuilt(SycProcess* engine, const char* name, SycBuiltRef ref);
// The tables the engine keeps under the name (null: none).
const SycBuiltTable* SycStaticDataKeptBuilt(SycProcess* engine, const char* name);

// Built tables in the store (used or kept), those of them no engine uses,
// and the engines' references to the tables of one file (0 when it has
// none): for tests and the curious.
size_t SycBuiltTableCount();
size_t SycBuiltTableUnusedCount();
long SycBuiltTableUsers(const char* path);
// At most this many tables are in the store at once.
inline constexpr size_t SYC_BUILT_TABLE_LIMIT = 64;
// What the store keeps of tables no engine uses.
inline constexpr kvx::StadKeepLimits kSycBuiltKeepDefault{size_t{128} << 20, SYC_BUILT_TABLE_LIMIT};
// Sets that bound (freeing what is beyond it now); the bound it had.
kvx::StadKeepLimits SycBuiltKeepLimits(const kvx::StadKeepLimits& limits);
