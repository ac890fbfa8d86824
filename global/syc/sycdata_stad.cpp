// Access records of data files: finding, loading and unloading.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "base/bounded.h"
#include "global/syc/sycfile.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_impl.h"

using kvx::kStadSource;

namespace kvx {

// Each segment keeps a linked list of records, addressed by 32-bit offsets from the segment's
// base, with 0 ending the list. SycGetStadList finds a record by access kind and path or creates
// one. SycLoadStad then opens its file or runs a loader and counts users, and SycUnloadStad gives
// a user back and releases the content once none is left. Loading and unloading leave records
// inside preloaded data untouched, so one that still has to be loaded is first copied to a heap
// block ahead of it in the list.
void stad_empty_unloader(int, SycStad*, SycProcess*) {}

bool stad_record_preloaded(const SycStaticData* sd, int segment, const SycStad* record) {
  const int64_t offset = reinterpret_cast<const uint8_t*>(record) - sd->seg[segment].base;
  return stad_offset_preloaded(sd, segment, offset);
}

}  // namespace kvx

namespace {

// Paths at or above this length cannot be stored in a record.
constexpr size_t kStorablePath = 258;

// True when path ends with tail at a path-component boundary ("xa.lex" does
// not end with "a.lex").
bool path_ends_with(const char* path, const char* tail) {
  // An empty tail matches nothing. The index n - m - 1 is read only when path is longer than tail:
  // for "/d/a.lex" and "a.lex", n is 8 and m is 5, so path[2] must be '/'.
  const size_t n = std::strlen(path);
  const size_t m = std::strlen(tail);
  if (m == 0 || m > n || std::strcmp(path + n - m, tail) != 0) return false;
  return m == n || tail[0] == '/' || path[n - m - 1] == '/';
}

// The name without its leading "/", "." and "\" characters.
const char* strip_leading(const char* name) {
  while (*name == '/' || *name == '.' || *name == '\\') ++name;
  // "../lex/a.lex" becomes "lex/a.lex", which can match the end of a stored path whatever
  // directory that path starts with.
  return name;
}

// A copy of a preloaded record, made a heap block at the head of the list
// so that it can change.
SycStad* copy_preloaded(SycProcess* engine, SycStaticData* sd, int segment, const SycStad* record) {
  const int32_t offset = SycStaticDataMalloc(engine, segment, sizeof(SycStad));
  if (offset == 0) return nullptr;
  SycStad* copy = kvx::stad_record(sd, segment, offset);
  std::memcpy(copy, record, sizeof *copy);
  // The copied next field is replaced here. Being at the head, the copy is met by find_record
  // before the preloaded record, so later requests get the copy.
  copy->next = sd->seg[segment].head;
  sd->seg[segment].head = offset;
  return copy;
}

SycStad* find_record(SycStaticData* sd, int segment, int access, const char* path) {
  // The search starts at the newest record and the first match wins.
  for (int32_t offset = sd->seg[segment].head; offset != 0;) {
    SycStad* record = kvx::stad_record(sd, segment, offset);
    if (record->access == access && path_ends_with(record->path, path)) return record;
    offset = record->next;
  }
  return nullptr;
}

SycStad* new_record(SycProcess* engine, SycStaticData* sd, int segment, int access, const char* path) {
  // The longest path accepted has 257 characters; a longer one is refused, since a shortened path
  // would name another file.
  if (std::strlen(path) >= kStorablePath) {
    SycMsg(engine, SYC_LVL_FATALE,
           "SycGetStad, fichier %s, ligne %d: \nnom de fichier trop long pour stockage en acces:\n(%s)\n",
           kStadSource, __LINE__, path);
    return nullptr;
  }
  const int32_t offset = SycStaticDataCalloc(engine, segment, 1, sizeof(SycStad));
  if (offset == 0) return nullptr;
  SycStad* record = kvx::stad_record(sd, segment, offset);
  kvx::bounded_copy(record->path, sizeof record->path, path);
  record->access = access;
  record->state = SYC_STAD_NOT_LOADED;
  record->handle = 0;
  record->users = 0;
  // The record is linked only once its fields are set, in front of the older ones.
  record->next = sd->seg[segment].head;
  sd->seg[segment].head = offset;
  return record;
}

void close_record_file(SycStaticData* sd, SycStad* record) {
  // fclose also closes the descriptor, so the map entry must go with it: the system may give the
  // same number to the next file opened.
  if (record->state == SYC_STAD_TEXT_OPEN) {
    auto it = sd->streams->by_fd.find(record->handle);
    if (it != sd->streams->by_fd.end()) {
      std::fclose(it->second);
      sd->streams->by_fd.erase(it);
    }
  } else if (record->handle >= 0) {
    close(record->handle);
  }
}

int open_record_file(SycProcess* engine, SycStaticData* sd, SycStad* record) {
  if (record->access == SYC_STAD_OPEN_TEXT) {
    SycMsg(engine, SYC_LVL_TRACE, "\tOuverture(f) de\t\t%s\n", record->path);
    FILE* stream = std::fopen(record->path, "re");
    if (stream == nullptr) return 0;
    // The record holds only an integer, so the stream itself is kept in by_fd under its
    // descriptor, where SycStadStream and close_record_file find it.
    record->handle = fileno(stream);
    sd->streams->by_fd[record->handle] = stream;
    record->state = SYC_STAD_TEXT_OPEN;
    return 1;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\tOuverture de\t\t%s\n", record->path);
  const int fd = open(record->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  record->handle = fd;
  record->state = SYC_STAD_FD_OPEN;
  return 1;
}

}  // namespace

SycStad* SycGetStadList(SycProcess* engine, int segment, int access, const char* name,
                        const char* const* directories) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->modes_set || name == nullptr || !kvx::stad_segment_ok(segment)) return nullptr;
  static const char* const kNoDirectory[] = {nullptr};
  if (directories == nullptr) directories = kNoDirectory;
  char found[SYC_FIND_PATH_SIZE];
  const bool named = access == SYC_STAD_LOAD_NAMED;
  const char* path = name;
  // Without preloaded data the file is located first and its found path is what gets compared.
  // With preloaded data the stripped name is compared with the stored paths first, and the disk is
  // searched only if no record matches.
  if (!sd->preloaded) {
    if (!named) {
      if (SycFindFileList(found, nullptr, name, directories) != 1) return nullptr;
      path = found;
    }
  } else if (!named) {
    path = strip_leading(name);
  }
  if (SycStad* record = find_record(sd, segment, access, path)) {
    // Only a preloaded record that is not loaded yet needs a copy, because SycLoadStad refuses to
    // load into the preloaded one. The result is null when the copy finds no memory.
    if (kvx::stad_record_preloaded(sd, segment, record) && record->state == SYC_STAD_NOT_LOADED &&
        !sd->segment_mode) {
      return copy_preloaded(engine, sd, segment, record);
    }
    return record;
  }
  if (sd->preloaded && !named) {
    if (SycFindFileList(found, nullptr, name, directories) != 1) return nullptr;
    path = found;
  }
  // path may point into the local buffer found; new_record copies it into the record before this
  // function returns.
  return new_record(engine, sd, segment, access, path);
}

SycStad* SycGetStad(SycProcess* engine, int segment, int access, const char* name, ...) {
  std::vector<const char*> directories;
  va_list ap;
  va_start(ap, name);
  while (const char* d = va_arg(ap, const char*)) directories.push_back(d);
  va_end(ap);
  // The caller's arguments must end with a null pointer, which stops the loop above without being
  // stored, so the list gets its own here.
  directories.push_back(nullptr);
  return SycGetStadList(engine, segment, access, name, directories.data());
}

int SycLoadStad(SycStadLoader loader, SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  // A failure is final for a record: once marked failed, it is refused here without another
  // attempt.
  if (stad == nullptr || stad->state == SYC_STAD_FAILED) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Acces denie pour le chargement de %s\n", stad != nullptr ? stad->path : "");
    return 0;
  }
  SycStaticData* sd = kvx::stad_of(engine);
  const bool modes_set = sd != nullptr && sd->modes_set && kvx::stad_segment_ok(segment);
  // A preloaded record that holds content succeeds without counting a user, which matches
  // SycUnloadStad returning early for it.
  if (!modes_set || kvx::stad_record_preloaded(sd, segment, stad)) {
    if (modes_set && stad->state != SYC_STAD_NOT_LOADED) return 1;
    SycMsgWhere(nullptr, kStadSource, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "Chargements complementaires impossibles (demande pour %s)\n", stad->path);
    return 0;
  }
  // Content already there is not loaded again; each further load adds a user that one unload must
  // give back.
  if (stad->state != SYC_STAD_NOT_LOADED) {
    ++stad->users;
    return 1;
  }
  int result = 0;
  switch (stad->access) {
    case SYC_STAD_OPEN_FD:
    case SYC_STAD_OPEN_TEXT: result = open_record_file(engine, sd, stad); break;
    case SYC_STAD_LOAD_FOUND:
    case SYC_STAD_LOAD_NAMED:
      SycMsg(engine, SYC_LVL_TRACE, "\tChargement de\t\t%s\n", stad->path);
      result = loader != nullptr ? loader(engine, segment, stad, user) : 0;
      // A loader may set the state itself; LOADED is filled in only when it left the record as not
      // loaded.
      if (result != 0 && stad->state == SYC_STAD_NOT_LOADED) stad->state = SYC_STAD_LOADED;
      break;
    default: break;
  }
  // A loader that marks the record failed counts as failed even if it returned nonzero.
  if (result != 0 && stad->state != SYC_STAD_FAILED) {
    stad->users = 1;
    return result;
  }
  SycMsg(engine, SYC_LVL_ATTENTION, "Echec du chargement de %s\n", stad->path);
  stad->state = SYC_STAD_FAILED;
  stad->users = 0;
  stad->handle = 0;
  return 0;
}

void SycUnloadStad(SycProcess* engine, int release, SycStadUnloader unloader, int segment, SycStad* stad) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (stad == nullptr || sd == nullptr || !sd->modes_set || !kvx::stad_segment_ok(segment)) return;
  if (stad->state > SYC_STAD_LOADED || kvx::stad_record_preloaded(sd, segment, stad)) return;
  // With two users, the first unload leaves 1 and returns. If the second passes release 0, the
  // count reaches 0 but the content stays, and the next load reuses it.
  if (stad->users > 0) --stad->users;
  if (stad->users > 0 || !release) return;
  // The hold covers loaded blocks only; open files are still closed below.
  if (stad->state == SYC_STAD_LOADED && sd->hold_loaded) return;
  if (stad->state == SYC_STAD_LOADED) {
    // Data built into shared memory stay there for the engines to come.
    if (sd->build_mode == SYC_STAD_BUILD_SHM) return;
    if (unloader != kvx::stad_empty_unloader) SycMsg(engine, SYC_LVL_TRACE, "\tDechargement de\t\t%s\n", stad->path);
    if (unloader != nullptr) {
      unloader(segment, stad, engine);
    } else {
      // Without an unloader, handle is taken as the offset of the block to free. Passing
      // stad_empty_unloader instead frees nothing and leaves out the trace.
      kvx::stad_free_block(sd, segment, stad->handle);
    }
  } else {
    SycMsg(engine, SYC_LVL_TRACE, "\tFermeture de\t\t%s\n", stad->path);
    close_record_file(sd, stad);
  }
  // The record stays in its list, so a later SycLoadStad can load it again.
  stad->state = SYC_STAD_NOT_LOADED;
  stad->handle = 0;
}

void SycStaticDataHoldLoaded(SycProcess* engine, bool hold) {
  if (SycStaticData* sd = kvx::stad_of(engine)) sd->hold_loaded = hold ? 1 : 0;
}

FILE* SycStadStream(SycProcess* engine, const SycStad* stad) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || stad == nullptr || stad->state != SYC_STAD_TEXT_OPEN) return nullptr;
  auto it = sd->streams->by_fd.find(stad->handle);
  return it != sd->streams->by_fd.end() ? it->second : nullptr;
}

const uint8_t* SycStadView::span(int64_t offset, uint64_t size) const {
  if (base == nullptr || offset == 0) return nullptr;
  if (limit == 0) return base + offset;
  // Subtracting from limit avoids the overflow that offset + size could cause. With limit 100 and
  // offset 96, size 4 passes and size 5 gives null. A limit of 0 means no bound is checked.
  if (offset < 0 || static_cast<uint64_t>(offset) > limit || size > limit - static_cast<uint64_t>(offset)) {
    return nullptr;
  }
  return base + offset;
}

const char* SycStadView::text(int64_t offset) const {
  const uint8_t* start = span(offset, 1);
  if (start == nullptr) return nullptr;
  // Under a limit, the terminating null must lie before it, so that reading the string cannot run
  // past the end.
  if (limit != 0 && std::memchr(start, '\0', limit - static_cast<uint64_t>(offset)) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(start);
}

SycStadView SycStaticDataView(SycProcess* engine, int segment, const SycStad* stad) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || stad == nullptr || !kvx::stad_segment_ok(segment)) return SycStadView{nullptr, 0};
  const SycStadSegment& s = sd->seg[segment];
  const bool preloaded = kvx::stad_record_preloaded(sd, segment, stad);
  // Only preloaded records get a bound; for others the view has limit 0 and span checks nothing
  // but a null base and offset 0.
  return SycStadView{engine->stad_base[segment], preloaded ? s.preloaded_size : 0};
}
