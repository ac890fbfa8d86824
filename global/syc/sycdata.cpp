// Static data of an engine instance: modes, segments, allocators, saving and
// releasing. The access records are in sycdata_stad.cpp.
#include "global/syc/sycdata.h"

#include <fcntl.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/byteio.h"
#include "base/paths.h"
#include "global/syc/sycfile.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sycdata_impl.h"
#include "global/syc/sycdata_images.h"
#include "global/syc/sycdata_share.h"
#include "global/syc/sycengine.h"

using kvx::kStadSource;

namespace {

// Keeps an engine's static data in two segments addressed by 32-bit offsets from a base, so the
// same data work at another address when saved, mapped or shared. SycStaticDataInit chooses from
// its two names where the segments live: a mapped file, shared memory, a heap buffer, or a private
// region with a block per allocation. The allocators then return offsets, 0 meaning failure.
// SycStaticDataSave publishes what was built. SycStaticDataReleaseInit and
// SycStaticDataReleaseExec release the records of their segments, and the second also frees the
// whole state.
std::string default_dat_name(SycProcess* engine) {
  return std::string(engine->name != nullptr ? engine->name : "") + ".dat";
}

// Data file name given to -d or -s: empty stands for the engine's name with
// ".dat".
std::string data_file_name(SycProcess* engine, const char* name) {
  return (name == nullptr || name[0] == '\0') ? default_dat_name(engine) : std::string(name);
}

bool is_shm(const char* name) { return name != nullptr && std::strcmp(name, "shm") == 0; }

// Segment size to build: the number given, or the default when it is 0.
// Sizes that 32-bit offsets cannot address are refused (0).
uint32_t build_size(long given, uint32_t fallback) {
  if (given == 0) return fallback;
  // Four bytes are the minimum because the first word of a segment holds the head of its access
  // list. The upper bound comes from offsets being int32_t.
  if (given < 4 || given > INT32_MAX) return 0;
  return static_cast<uint32_t>(given);
}

SycStaticData* new_static_data() {
  auto* sd = new SycStaticData{};
  for (auto& s : sd->seg) {
    // 0 is a valid shared-memory identifier, so -1 has to mean none: remove_shm acts on any value
    // from 0 up.
    s.shmid = -1;
    s.blocks = new int32_t[SYC_DATA_NB];
  }
  sd->streams = new kvx::StadStreams;
  return sd;
}

void set_bases(SycProcess* engine, SycStaticData* sd) {
  // The engine has its own copy of the bases, which SycStaticDataAddr reads. It must be refreshed
  // whenever another set of static data becomes current.
  for (int i = 0; i < SYC_STAD_SEGMENTS; ++i) engine->stad_base[i] = sd->seg[i].base;
}

// Segments filled by bump allocation: an empty access list, 4 bytes in use.
void start_segment_mode(SycStaticData* sd, const uint32_t size[2]) {
  sd->segment_mode = 1;
  for (int i = 0; i < 2; ++i) {
    SycStadSegment& s = sd->seg[i];
    s.capacity = size[i];
    // The first word is reserved for the list head, so the first block lies at offset 4 and offset
    // 0 stays free to mean null.
    s.used = 4;
    kvx::put_le32(s.base, 0);
  }
}

// Segments that came from a file or shared memory: full, their access list
// taken from the first word.
void start_preloaded(SycStaticData* sd, const uint32_t size[2]) {
  sd->preloaded = 1;
  for (int i = 0; i < 2; ++i) {
    SycStadSegment& s = sd->seg[i];
    // Nothing is added inside a preloaded segment. segment_mode stays 0, so later allocations
    // become blocks of the heap region and capacity is not consulted.
    s.capacity = 0;
    s.used = size[i];
    s.preloaded_size = size[i];
    // preloaded_head remembers the list as it was loaded; release_segment goes back to it after
    // dropping the records added since.
    s.head = s.preloaded_head = kvx::get_le32s(s.base);
  }
}

// IPC_RMID only marks a segment, and the system destroys it after the last detach. Calling this
// while the segments are still attached is therefore allowed, and free_static_data does so.
void remove_shm(SycStaticData* sd) {
  for (auto& s : sd->seg) {
    if (s.shmid >= 0) shmctl(s.shmid, IPC_RMID, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Opening a static-data file.

struct OpenedDat {
  int fd = -1;
  kvx::DatLayout layout{};
  uint64_t file_size = 0;
  // The destructor closes the descriptor on whichever return path the opening functions take.
  ~OpenedDat() {
    if (fd >= 0) close(fd);
  }
};

void report_corrupt(SycProcess* engine, const char* path) {
  SycMsg(engine, SYC_LVL_FATALE,
         "Lecture de %s impossible : bdd alteree, ou cryptee ou non genere par cette version !\n", path);
}

// Finds the file in the current directory, then in the data directory,
// opens it, reads and checks its header and checks the signature text at
// its end.
bool open_dat(SycProcess* engine, SycStaticData* sd, const std::string& name, OpenedDat& dat) {
  char found[SYC_FIND_PATH_SIZE];
  const std::string data_dir = kvx::data_root();
  if (SycFindFile(found, nullptr, name.c_str(), "", data_dir.c_str(), nullptr) != 1) {
    SycMsg(engine, SYC_LVL_FATALE, "Impossible to find static data file  %s\n", name.c_str());
    return false;
  }
  dat.fd = open(found, O_RDONLY | O_CLOEXEC);
  if (dat.fd < 0) {
    SycMsg(engine, SYC_LVL_FATALE, "Impossible to open static data file  %s\n", found);
    return false;
  }
  // Stored before the checks below, because the callers name this path in their own error
  // messages.
  kvx::bounded_copy(sd->file_path, sizeof sd->file_path, found);
  SycMsg(engine, SYC_LVL_TRACE, "loading static data from\t%s\n", found);
  uint8_t header[SYC_STAD_HEADER_SIZE];
  struct stat st;
  const bool header_read = kvx::dat_read_at(dat.fd, 0, header, sizeof header) && fstat(dat.fd, &st) == 0;
  if (header_read) {
    dat.layout = kvx::dat_decode_header(header);
    dat.file_size = static_cast<uint64_t>(st.st_size);
  }
  // The layout is checked before the signature is looked for: the read below subtracts the
  // signature length from the file size and relies on files that are too short having been
  // refused.
  if (!header_read || !kvx::dat_layout_valid(dat.layout, dat.file_size)) {
    SycMsg(engine, SYC_LVL_FATALE, "Placements illisible dans le fichier de donnees statiques %s\n", found);
    return false;
  }
  char signature[SYC_STAD_SIGNATURE_LEN];
  if (!kvx::dat_read_at(dat.fd, dat.file_size - SYC_STAD_SIGNATURE_LEN, reinterpret_cast<uint8_t*>(signature),
                        sizeof signature)) {
    SycMsg(engine, SYC_LVL_FATALE, "erreur ou lecture incomplete signature de %s\n", found);
    return false;
  }
  if (std::memcmp(signature, SYC_STAD_SIGNATURE, SYC_STAD_SIGNATURE_LEN) != 0) {
    report_corrupt(engine, found);
    return false;
  }
  return true;
}

// -d file: the file's mapping, shared by every engine of the process.
bool use_mapped_file(SycProcess* engine, SycStaticData* sd, const std::string& name) {
  OpenedDat dat;
  if (!open_dat(engine, sd, name, dat)) return false;
  kvx::StadMapping* mapping = nullptr;
  switch (kvx::stad_mapping_acquire(dat.fd, dat.layout, &mapping)) {
    case kvx::MappingResult::kOk: break;
    case kvx::MappingResult::kMapFailed:
      SycMsg(engine, SYC_LVL_FATALE, "Impossible de mapper %s (errno= %d)\n", sd->file_path, errno);
      return false;
    case kvx::MappingResult::kCorrupt: report_corrupt(engine, sd->file_path); return false;
  }
  // The state now holds one user of the mapping, given back in free_static_data. From here on
  // stad_heap_region also answers with the mapping's region instead of the engine's own.
  sd->mapping = mapping;
  for (int i = 0; i < 2; ++i) sd->seg[i].base = mapping->base(i);
  start_preloaded(sd, mapping->layout.size);
  return true;
}

// Reserves this engine's own region (heap blocks, attached segments).
bool reserve_region(SycProcess* engine, SycStaticData* sd) {
  // Ownership passes to the raw pointer in sd, which free_static_data deletes, also when a later
  // step of the opening fails.
  sd->region = kvx::StadRegion::Reserve().release();
  if (sd->region != nullptr) return true;
  SycMsg(engine, SYC_LVL_FATALE, "impossible malloc for static data #%d in %s, line %d\n", 0, kStadSource, __LINE__);
  return false;
}

// Places two segments of the given sizes in the region, page-aligned, and
// the heap after them; attaches them when identifiers are given.
bool attach_in_region(SycProcess* engine, SycStaticData* sd, const uint32_t size[2], bool read_only) {
  // With 4096-byte pages, sizes of 5000 and 3000 put the segments at 0 and 8192 and the heap at
  // 12288.
  const size_t at[2] = {0, kvx::stad_round_up(size[0], kvx::stad_page_size())};
  const size_t end = kvx::stad_round_up(at[1] + size[1], kvx::stad_page_size());
  for (int i = 0; i < 2; ++i) {
    uint8_t* p = end < kvx::kDatMaxSpan ? sd->region->AttachShm(sd->seg[i].shmid, at[i], read_only) : nullptr;
    if (p == nullptr) {
      // When the segments do not fit the span nothing was attached and errno says nothing, so
      // EFBIG is reported instead.
      const int error = end < kvx::kDatMaxSpan ? errno : EFBIG;
      if (read_only) {
        SycMsg(engine, SYC_LVL_FATALE, "Impossible d'acceder aux segment de memoire partagee %d (errno %d)\n",
               sd->seg[i].shmid, error);
      } else {
        SycMsg(engine, SYC_LVL_FATALE, "Impossible d'acceder au segment de memoire partagee %d, (errno %d)\n",
               sd->seg[i].shmid, error);
      }
      return false;
    }
    sd->seg[i].base = p;
  }
  // With the heap behind both segments, later blocks have positive offsets from either base.
  sd->region->SetHeapStart(end);
  return true;
}

// -d shm id id: both segments attached read-only.
bool use_shm(SycProcess* engine, SycStaticData* sd, long id0, long id1) {
  if (!reserve_region(engine, sd)) return false;
  const long ids[2] = {id0, id1};
  uint32_t size[2];
  for (int i = 0; i < 2; ++i) {
    struct shmid_ds ds;
    const int id = static_cast<int>(ids[i]);
    // The identifiers arrive as long and must fit an int. The segment needs at least the 4 bytes
    // of the list head and may not exceed the span that offsets can cover.
    if (ids[i] < 0 || ids[i] > INT_MAX || shmctl(id, IPC_STAT, &ds) != 0 || ds.shm_segsz < 4 ||
        ds.shm_segsz > kvx::kDatMaxSpan) {
      SycMsg(engine, SYC_LVL_FATALE, "Impossible d'acceder aux segment de memoire partagee %d (errno %d)\n", id,
             errno != 0 ? errno : EINVAL);
      return false;
    }
    size[i] = static_cast<uint32_t>(ds.shm_segsz);
  }
  // Attach without owning: the identifiers belong to whoever built them.
  for (int i = 0; i < 2; ++i) sd->seg[i].shmid = static_cast<int>(ids[i]);
  const bool attached = attach_in_region(engine, sd, size, true);
  // Done before the result is tested: after a failure SycStaticDataInit calls free_static_data
  // with removal switched on, and identifiers left here would destroy segments that belong to
  // someone else.
  for (auto& s : sd->seg) s.shmid = -1;
  if (!attached) return false;
  for (int i = 0; i < 2; ++i) {
    // Another process wrote this content, so it is checked before start_preloaded takes the list
    // head from it.
    if (!kvx::dat_segment_valid(sd->seg[i].base, size[i])) {
      SycMsg(engine, SYC_LVL_FATALE, "Impossible d'acceder aux segment de memoire partagee %d (errno %d)\n",
             static_cast<int>(ids[i]), EINVAL);
      return false;
    }
  }
  start_preloaded(sd, size);
  return true;
}

bool create_shm(SycProcess* engine, SycStaticData* sd, const uint32_t size[2]) {
  for (int i = 0; i < 2; ++i) {
    // IPC_PRIVATE makes a new segment each time. The mode lets other users read it but not write
    // to it.
    sd->seg[i].shmid = size[i] != 0 ? shmget(IPC_PRIVATE, size[i], IPC_CREAT | 0644) : -1;
    // If the second segment fails, the first keeps its identifier in sd, and the cleanup in
    // SycStaticDataInit removes it.
    if (sd->seg[i].shmid < 0) {
      SycMsg(engine, SYC_LVL_FATALE, "Impossible de creer un segment de memoire partagee (errno= %d)\n",
             size[i] != 0 ? errno : EINVAL);
      return false;
    }
  }
  return true;
}

// -d file -s shm: two new segments of the file's sizes, filled from it.
bool read_file_to_shm(SycProcess* engine, SycStaticData* sd, const std::string& name) {
  OpenedDat dat;
  // The file is opened and checked before any segment is created, so a bad file leaves no shared
  // memory to remove.
  if (!open_dat(engine, sd, name, dat) || !reserve_region(engine, sd)) return false;
  // Attached writable, unlike in use_shm, because the loop below fills the segments.
  if (!create_shm(engine, sd, dat.layout.size) || !attach_in_region(engine, sd, dat.layout.size, false)) return false;
  for (int i = 0; i < 2; ++i) {
    if (!kvx::dat_read_at(dat.fd, dat.layout.offset[i], sd->seg[i].base, dat.layout.size[i])) {
      SycMsg(engine, SYC_LVL_FATALE, "erreur ou lecture incomplete de %s\n", sd->file_path);
      return false;
    }
    if (!kvx::dat_segment_valid(sd->seg[i].base, dat.layout.size[i])) {
      report_corrupt(engine, sd->file_path);
      return false;
    }
  }
  start_preloaded(sd, dat.layout.size);
  return true;
}

bool segment_sizes(SycProcess* engine, long n1, long n2, uint32_t size[2]) {
  // A size of 0 asks for the default, and the two segments have different ones. build_size answers
  // 0 for a refused size, which the loop below reports.
  size[0] = build_size(n1, SYC_STAD_EXEC_DEFAULT_SIZE);
  size[1] = build_size(n2, SYC_STAD_INIT_DEFAULT_SIZE);
  for (int i = 0; i < 2; ++i) {
    if (size[i] == 0) {
      SycMsg(engine, SYC_LVL_FATALE, "impossible malloc for static data #%d in %s, line %d\n", i, kStadSource,
             __LINE__);
      return false;
    }
  }
  return true;
}

// -s file: two heap segments filled by bump allocation.
bool build_in_heap(SycProcess* engine, SycStaticData* sd, long n1, long n2) {
  uint32_t size[2];
  if (!segment_sizes(engine, n1, n2, size)) return false;
  for (int i = 0; i < 2; ++i) {
    // The memory is not cleared, which is why the calloc form clears its block later. On failure
    // the segment already obtained is freed through s.heap by the caller's cleanup.
    sd->seg[i].heap = std::malloc(size[i]);
    if (sd->seg[i].heap == nullptr) {
      SycMsg(engine, SYC_LVL_FATALE, "impossible malloc for static data #%d in %s, line %d\n", i, kStadSource,
             __LINE__);
      return false;
    }
    sd->seg[i].base = static_cast<uint8_t*>(sd->seg[i].heap);
  }
  start_segment_mode(sd, size);
  return true;
}

// -s shm: two new shared-memory segments filled by bump allocation.
bool build_in_shm(SycProcess* engine, SycStaticData* sd, long n1, long n2) {
  uint32_t size[2];
  if (!segment_sizes(engine, n1, n2, size) || !create_shm(engine, sd, size)) return false;
  for (int i = 0; i < 2; ++i) {
    // The system chooses the address, outside any region. sd->region staying null is how
    // free_static_data knows that it has to detach these segments itself.
    void* p = shmat(sd->seg[i].shmid, nullptr, 0);
    // shmat reports failure with -1, not null. base stays null in that case, so the cleanup does
    // not try to detach it.
    if (p == reinterpret_cast<void*>(-1)) {
      SycMsg(engine, SYC_LVL_FATALE, "Impossible d'acceder au segment de memoire partagee %d, (errno %d)\n",
             sd->seg[i].shmid, errno);
      return false;
    }
    sd->seg[i].base = static_cast<uint8_t*>(p);
  }
  start_segment_mode(sd, size);
  return true;
}

// No static data: every allocation is a heap block of the engine's region;
// both segments share its base.
bool use_blocks(SycProcess* engine, SycStaticData* sd) {
  if (!reserve_region(engine, sd)) return false;
  // Starting at 1 instead of 0 keeps a block from landing on the base itself, whose offset 0 would
  // read as null.
  sd->region->SetHeapStart(1);
  for (auto& s : sd->seg) s.base = sd->region->start();
  return true;
}

// Frees what a failed or finished engine holds, except the access records'
// contents (released before).
void free_static_data(SycProcess* engine, SycStaticData* sd, bool remove_created_shm) {
  if (remove_created_shm) remove_shm(sd);
  for (auto& s : sd->seg) {
    // Segments attached outside a region (built shared memory).
    if (s.shmid >= 0 && sd->region == nullptr && s.base != nullptr) shmdt(s.base);
    std::free(s.heap);
    delete[] s.blocks;
  }
  for (auto& [fd, stream] : sd->streams->by_fd) std::fclose(stream);
  delete sd->streams;
  kvx::stad_drop_kept(sd);
  delete sd->region;
  if (sd->mapping != nullptr) kvx::stad_mapping_release(sd->mapping);
  delete sd;
  // Cleared so that SycStaticDataAddr answers null instead of an address in freed memory.
  engine->stad = nullptr;
  engine->stad_base[0] = engine->stad_base[1] = nullptr;
}

// ---------------------------------------------------------------------------
// Allocation.

enum class AllocForm { kMalloc, kCalloc };

const char* form_name(AllocForm form) {
  return form == AllocForm::kMalloc ? "SycStaticDataMalloc" : "SycStaticDataCalloc";
}

// Does not check for room in the table: callers must have tested block_count against SYC_DATA_NB
// first, as stad_allocate and image_region do.
void record_block(SycStadSegment& s, int32_t offset) { s.blocks[s.block_count++] = offset; }

// Common path of the four public allocators. In segment mode a block is cut from the end of the
// used part; otherwise it comes from the heap region. Either way its offset is recorded in the
// segment's block table and returned, or 0 is returned on failure.
int32_t stad_allocate(SycProcess* engine, int segment, size_t count, size_t size, size_t alignment,
                      AllocForm form) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->modes_set) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Tentative de SycStaticDataMalloc sur base de donnees pre-chargee\n");
    return 0;
  }
  if (!kvx::stad_segment_ok(segment)) return 0;
  SycStadSegment& s = sd->seg[segment];
  // Tested before allocating, since a block that cannot be recorded could not be released with its
  // segment.
  if (s.block_count >= SYC_DATA_NB) {
    SycMsg(engine, SYC_LVL_FATALE, "%s, fichier %s, ligne %d: SYC_DATA_NB insuffisant (%d)\n", form_name(form),
           kStadSource, __LINE__, SYC_DATA_NB);
    return 0;
  }
  const bool zero = form == AllocForm::kCalloc;
  const uint64_t bytes = static_cast<uint64_t>(count) * size;
  // Dividing back detects a wrapped product: a count of 2^33 with a size of 2^32 gives 0 in 64
  // bits, and 0 / size is not the count.
  const bool overflow = size != 0 && bytes / size != count;
  if (sd->segment_mode) {
    uint64_t start = s.used;
    uint64_t need = bytes;
    // used is a multiple of 4 at all times, so alignments up to 4 need no adjustment. For larger
    // ones the worst-case gap is reserved: with used 20, alignment 16 and 10 bytes, the block
    // starts at 32 and used becomes 48.
    if (alignment > 4 && s.used % alignment != 0) {
      need += alignment - 1;
      start = kvx::stad_round_up(s.used, alignment);
    }
    const uint64_t new_used = kvx::stad_round_up(s.used + need, 4);
    if (overflow || new_used > s.capacity) {
      if (form == AllocForm::kMalloc) {
        SycMsg(engine, SYC_LVL_FATALE,
               "SycStaticDataMalloc, fichier %s, ligne %d: manque de place d'allocation en #%d. offset=%i. "
               "MaxOffset[duration]=%i. \n",
               kStadSource, __LINE__, segment, static_cast<int>(new_used > INT_MAX ? INT_MAX : new_used),
               static_cast<int>(s.capacity));
      } else {
        SycMsg(engine, SYC_LVL_FATALE, "SycStaticDataCalloc, fichier %s, ligne %d: manque de place d'allocation en #%d\n",
               kStadSource, __LINE__, segment);
      }
      return 0;
    }
    s.used = static_cast<uint32_t>(new_used);
    // A heap segment comes straight from malloc, so the block may hold old content.
    if (zero) std::memset(s.base + start, 0, bytes);
    record_block(s, static_cast<int32_t>(start));
    return static_cast<int32_t>(start);
  }
  kvx::StadRegion* region = kvx::stad_heap_region(sd);
  size_t used = bytes;  // leading bytes that may hold an earlier block's content
  void* p = (overflow || region == nullptr) ? nullptr : region->Allocate(bytes, alignment, s.base, &used);
  const int64_t offset = p != nullptr ? static_cast<uint8_t*>(p) - s.base : 0;
  // A block at or below the base, or too far above it, has no usable offset. It is given back and
  // the request is reported like a failed allocation.
  if (p != nullptr && (offset <= 0 || offset > INT32_MAX)) {
    region->Free(p);
    p = nullptr;
  }
  if (p == nullptr) {
    if (form == AllocForm::kMalloc) {
      SycMsg(engine, SYC_LVL_FATALE, "SycStaticDataMalloc, fichier %s, ligne %d: malloc(%i) impossible.\n",
             kStadSource, __LINE__, static_cast<int>(bytes > INT_MAX ? INT_MAX : bytes));
    } else {
      SycMsg(engine, SYC_LVL_FATALE, "SycStaticDataCalloc, fichier %s, ligne %d: calloc(%i,%i) impossible\n",
             kStadSource, __LINE__, static_cast<int>(count > INT_MAX ? INT_MAX : count),
             static_cast<int>(size > INT_MAX ? INT_MAX : size));
    }
    return 0;
  }
  // Space never handed out before is still zero: clearing it would only
  // fault in pages the block's user may never touch.
  if (zero) std::memset(p, 0, used);
  record_block(s, static_cast<int32_t>(offset));
  return static_cast<int32_t>(offset);
}

// ---------------------------------------------------------------------------
// Releasing.

void release_segment(SycProcess* engine, SycStaticData* sd, int segment) {
  SycStadSegment& s = sd->seg[segment];
  // Every record the engine opened or loaded is released, whatever its user
  // count, so that no descriptor or stream outlives the segment.
  for (int32_t offset = s.head; offset != 0;) {
    SycStad* record = kvx::stad_record(sd, segment, offset);
    // The link is taken before the record is unloaded, so the walk does not depend on what
    // unloading leaves in it.
    offset = record->next;
    // This comparison relies on the order of the state constants: states above SYC_STAD_LOADED
    // hold nothing to release here.
    if (kvx::stad_record_preloaded(sd, segment, record) || record->state > SYC_STAD_LOADED) continue;
    // Data built into shared memory are left as they were published.
    if (sd->build_mode == SYC_STAD_BUILD_SHM && record->state == SYC_STAD_LOADED) continue;
    // With a count of 1 the unload acts as that of the last user.
    record->users = 1;
    SycUnloadStad(engine, 1, kvx::stad_empty_unloader, segment, record);
  }
  kvx::StadRegion* region = kvx::stad_heap_region(sd);
  if (!sd->segment_mode && region != nullptr) {
    // Blocks are freed after the walk, because the records are found by offset in the same
    // segment. In segment mode the blocks are parts of one buffer and go with it.
    for (int32_t i = 0; i < s.block_count; ++i) region->Free(s.base + s.blocks[i]);
  }
  s.block_count = 0;
  s.head = s.preloaded_head;
}

}  // namespace

namespace kvx {

// Runs a loader against a temporary set of static data put in the engine's place, and returns the
// region it filled, with the offset of the loaded data in root. The engine must not be used for
// anything else meanwhile. A null result means that the loader or the region failed.
std::unique_ptr<StadRegion> stad_build_apart(SycProcess* engine, int segment, const SycStad* stad,
                                             SycStadLoader loader, intptr_t user, int32_t* root) {
  *root = 0;
  SycStaticData* own = engine->stad;
  uint8_t* const own_bases[SYC_STAD_SEGMENTS] = {engine->stad_base[0], engine->stad_base[1]};
  SycStaticData* apart = new_static_data();
  apart->modes_set = 1;
  std::unique_ptr<StadRegion> built;
  if (use_blocks(engine, apart)) {
    engine->stad = apart;
    set_bases(engine, apart);
    // The loader gets a copy set back to not loaded, so the caller's record keeps its state,
    // handle and users.
    SycStad record = *stad;
    record.state = SYC_STAD_NOT_LOADED;
    record.handle = 0;
    record.users = 0;
    record.next = 0;
    const int loaded = loader(engine, segment, &record, user);
    if (loaded != 0 && record.state != SYC_STAD_FAILED && record.handle > 0) {
      // The region changes owner here. Clearing the pointer keeps free_static_data from deleting
      // what is returned.
      built.reset(apart->region);
      apart->region = nullptr;
      *root = record.handle;
    }
  }
  free_static_data(engine, apart, false);
  // The engine's own data must be put back after free_static_data, which clears the stad pointer
  // and both bases.
  engine->stad = own;
  engine->stad_base[0] = own_bases[0];
  engine->stad_base[1] = own_bases[1];
  return built;
}

// With a mapped file the region belongs to the mapping, otherwise to the engine. Null means that
// blocks cannot be allocated or freed one by one.
StadRegion* stad_heap_region(SycStaticData* sd) {
  if (sd->segment_mode) return nullptr;
  return sd->mapping != nullptr ? sd->mapping->region.get() : sd->region;
}

// Frees one block if the table knows its offset; preloaded offsets and unknown ones give false and
// are left alone.
bool stad_free_block(SycStaticData* sd, int segment, int32_t offset) {
  StadRegion* region = stad_heap_region(sd);
  if (region == nullptr || offset == 0 || stad_offset_preloaded(sd, segment, offset)) return false;
  SycStadSegment& s = sd->seg[segment];
  for (int32_t i = s.block_count - 1; i >= 0; --i) {
    if (s.blocks[i] != offset) continue;
    region->Free(s.base + offset);
    // The last entry fills the gap, so the table does not keep allocation order: freeing 8 from
    // {8, 40, 96} leaves {96, 40}.
    s.blocks[i] = s.blocks[--s.block_count];
    return true;
  }
  return false;
}

}  // namespace kvx

// ---------------------------------------------------------------------------

int SycStaticDataInit(SycProcess* engine, const char* use_name, const char* build_name, long n1, long n2) {
  if (engine == nullptr) return 0;
  // A second call starts again from nothing.
  if (engine->stad != nullptr) SycStaticDataReleaseExec(engine);
  const bool use_shm_ids = is_shm(use_name);
  const bool build_shm_segments = is_shm(build_name);
  // A null name means that the option was not given. An empty name still selects a file, the one
  // data_file_name derives from the engine's name.
  int use = use_name == nullptr ? SYC_STAD_USE_NONE : use_shm_ids ? SYC_STAD_USE_SHM : SYC_STAD_USE_FILE;
  const int build =
      build_name == nullptr ? SYC_STAD_BUILD_NONE : build_shm_segments ? SYC_STAD_BUILD_SHM : SYC_STAD_BUILD_FILE;
  if (use != SYC_STAD_USE_NONE && build != SYC_STAD_BUILD_NONE) {
    // Only a file read into new shared-memory segments makes sense; saving
    // what is already saved is refused.
    if (use != SYC_STAD_USE_FILE || build != SYC_STAD_BUILD_SHM) {
      SycMsg(engine, SYC_LVL_FATALE, "Saving already saved memory data base doesn't make great sense!\n");
      return 0;
    }
    use = SYC_STAD_USE_READ_FILE;
  }
  if (use != SYC_STAD_USE_NONE || build != SYC_STAD_BUILD_NONE) engine->on_demand = 0;

  SycStaticData* sd = new_static_data();
  // Attached before the opening functions run; when they fail, free_static_data clears the pointer
  // again.
  engine->stad = sd;
  sd->use_mode = use;
  sd->build_mode = build;
  bool ok = false;
  switch (use) {
    case SYC_STAD_USE_FILE: ok = use_mapped_file(engine, sd, data_file_name(engine, use_name)); break;
    // In this mode n1 and n2 are shared-memory identifiers, while the build modes take them as
    // segment sizes.
    case SYC_STAD_USE_SHM: ok = use_shm(engine, sd, n1, n2); break;
    case SYC_STAD_USE_READ_FILE: ok = read_file_to_shm(engine, sd, data_file_name(engine, use_name)); break;
    default:
      if (build == SYC_STAD_BUILD_FILE) {
        ok = build_in_heap(engine, sd, n1, n2);
      } else if (build == SYC_STAD_BUILD_SHM) {
        ok = build_in_shm(engine, sd, n1, n2);
      } else {
        ok = use_blocks(engine, sd);
      }
      break;
  }
  if (!ok) {
    free_static_data(engine, sd, true);
    return 0;
  }
  // stad_allocate refuses requests until this is set, so nothing can be allocated in a half-opened
  // state.
  sd->modes_set = 1;
  set_bases(engine, sd);
  engine->building = build != SYC_STAD_BUILD_NONE;
  return 1;
}

// The alignment of 4 matches the step by which segments grow, so no gap is reserved.
int32_t SycStaticDataMalloc(SycProcess* engine, int segment, size_t size) {
  return stad_allocate(engine, segment, 1, size, 4, AllocForm::kMalloc);
}

int32_t SycStaticDataCalloc(SycProcess* engine, int segment, size_t count, size_t size) {
  return stad_allocate(engine, segment, count, size, 4, AllocForm::kCalloc);
}

// In segment mode the alignment applies to the offset, so the address is aligned only as far as
// the segment's base is.
int32_t SycStaticDataMallocAligned(SycProcess* engine, int segment, size_t size, size_t alignment) {
  return stad_allocate(engine, segment, 1, size, alignment, AllocForm::kMalloc);
}

int32_t SycStaticDataCallocAligned(SycProcess* engine, int segment, size_t count, size_t size, size_t alignment) {
  return stad_allocate(engine, segment, count, size, alignment, AllocForm::kCalloc);
}

// Acts only when data were preloaded, and then on blocks added after the load. In the other modes
// this call leaves the block in place until the segment is released.
void SycStaticDataFree(SycProcess* engine, int segment, int32_t offset) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->preloaded || !kvx::stad_segment_ok(segment)) return;
  kvx::stad_free_block(sd, segment, offset);
}

namespace {

// The region an engine maps shared images into, null when the engine must
// hold its own copies.
kvx::StadRegion* image_region(SycProcess* engine, int segment) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->modes_set || !kvx::stad_segment_ok(segment)) return nullptr;
  kvx::StadRegion* region = kvx::stad_heap_region(sd);
  // A full block table also rules out sharing, which lets map_image record its block without a
  // further test.
  return region != nullptr && sd->seg[segment].block_count < SYC_DATA_NB ? region : nullptr;
}

// Maps an image (one user of it) into the engine's segment as a block; its
// offset, or 0 after the user was given back.
int32_t map_image(SycProcess* engine, int segment, kvx::StadRegion* region, kvx::StadImage* image) {
  SycStadSegment& s = kvx::stad_of(engine)->seg[segment];
  void* p = region->MapImage(image);
  if (p == nullptr) {
    // The image's user is given back by hand only when the mapping failed. Once mapped, the block
    // carries it, and freeing the block is enough.
    kvx::stad_image_release(image);
    return 0;
  }
  const int64_t offset = static_cast<uint8_t*>(p) - s.base;
  if (offset <= 0 || offset > INT32_MAX) {
    region->Free(p);
    return 0;
  }
  record_block(s, static_cast<int32_t>(offset));
  return static_cast<int32_t>(offset);
}

}  // namespace

// A result of 0 means that the file could not be shared, and the caller has to load a copy of its
// own.
int32_t SycStaticDataShareFile(SycProcess* engine, int segment, int fd, const void* prefix, size_t prefix_size,
                               size_t bytes) {
  kvx::StadRegion* region = image_region(engine, segment);
  if (region == nullptr) return 0;
  kvx::StadImage* image = kvx::stad_image_acquire(fd, prefix, prefix_size, bytes);
  return image != nullptr ? map_image(engine, segment, region, image) : 0;
}

// kShared comes with a non-zero offset, kOwn asks the caller to make its own copy, and kFailed
// means that the maker refused, so a second attempt is pointless.
SycShareResult SycStaticDataShareDerived(SycProcess* engine, int segment, const char* path, std::string_view tag,
                                         const SycDerivedMaker& make, int32_t* offset) {
  *offset = 0;
  // An engine that builds or uses saved static data keeps its own copy in
  // its segments.
  const SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || kvx::stad_keeps_own(sd)) return SycShareResult::kOwn;
  kvx::StadRegion* region = image_region(engine, segment);
  if (region == nullptr) return SycShareResult::kOwn;
  bool refused = false;
  kvx::StadImage* image = kvx::stad_image_acquire_derived(path, tag, make, &refused);
  if (refused) return SycShareResult::kFailed;
  if (image != nullptr) *offset = map_image(engine, segment, region, image);
  // An image that could not be obtained or mapped falls back to kOwn rather than counting as an
  // error.
  return *offset != 0 ? SycShareResult::kShared : SycShareResult::kOwn;
}

// Tries a shared image first and otherwise makes the bytes again and copies them into a block of
// the segment. On success the record is loaded and its handle is the offset; on failure the handle
// is 0.
int SycStaticDataLoadDerived(SycProcess* engine, int segment, SycStad* stad, std::string_view tag,
                             const SycDerivedMaker& make, const char* no_memory) {
  int32_t offset = 0;
  switch (SycStaticDataShareDerived(engine, segment, stad->path, tag, make, &offset)) {
    case SycShareResult::kShared:
      stad->handle = offset;
      stad->state = SYC_STAD_LOADED;
      return 1;
    case SycShareResult::kFailed:
      // A refusal leaves the record's state to others; in this function only a lack of memory sets
      // SYC_STAD_FAILED.
      stad->handle = 0;
      return 0;
    case SycShareResult::kOwn: break;
  }
  std::string bytes;
  if (!make(&bytes)) {
    stad->handle = 0;
    return 0;
  }
  // An empty result still takes one byte: in segment mode a block of size 0 would share its offset
  // with the next one.
  offset = SycStaticDataMalloc(engine, segment, bytes.empty() ? 1 : bytes.size());
  void* block = SycStaticDataAddr(engine, segment, offset);
  if (block == nullptr) {
    // no_memory serves as the message format and receives the path as its argument.
    SycMsg(engine, SYC_LVL_ATTENTION, no_memory, stad->path);
    stad->state = SYC_STAD_FAILED;
    stad->handle = 0;
    return 0;
  }
  std::memcpy(block, bytes.data(), bytes.size());
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

uint8_t* SycStaticDataBase(SycProcess* engine, int segment) {
  return engine != nullptr && kvx::stad_segment_ok(segment) ? engine->stad_base[segment] : nullptr;
}

// Offset 0 gives null, so the result of a failed allocation can be passed in directly and tested
// once, as SycStaticDataLoadDerived does.
void* SycStaticDataAddr(SycProcess* engine, int segment, int32_t offset) {
  if (engine == nullptr || offset == 0 || !kvx::stad_segment_ok(segment) || engine->stad_base[segment] == nullptr) {
    return nullptr;
  }
  return engine->stad_base[segment] + offset;
}

// Inverse of SycStaticDataAddr, with null giving 0. The address must lie in the given segment, as
// this is not checked.
int32_t SycStaticDataOffset(SycProcess* engine, int segment, const void* address) {
  if (engine == nullptr || address == nullptr || !kvx::stad_segment_ok(segment)) return 0;
  return static_cast<int32_t>(static_cast<const uint8_t*>(address) - engine->stad_base[segment]);
}

// The text must not be null. The copy includes the terminating zero, and 0 is returned when there
// was no room.
int32_t SycStaticDataStrdup(SycProcess* engine, int segment, const char* text) {
  const size_t n = std::strlen(text) + 1;
  const int32_t offset = SycStaticDataMalloc(engine, segment, n);
  if (offset != 0) std::memcpy(engine->stad_base[segment] + offset, text, n);
  return offset;
}

const char* SycStaticDataFilePath(SycProcess* engine) {
  SycStaticData* sd = kvx::stad_of(engine);
  return (sd != nullptr && sd->file_path[0] != '\0') ? sd->file_path : nullptr;
}

int SycStaticDataPreloaded(SycProcess* engine) {
  SycStaticData* sd = kvx::stad_of(engine);
  return sd != nullptr && sd->preloaded;
}

uint32_t SycStaticDataPreloadedSize(SycProcess* engine, int segment) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->preloaded || !kvx::stad_segment_ok(segment)) return 0;
  return sd->seg[segment].preloaded_size;
}

int SycStaticDataBuilding(SycProcess* engine) {
  SycStaticData* sd = kvx::stad_of(engine);
  return sd != nullptr && sd->build_mode != SYC_STAD_BUILD_NONE;
}

// ---------------------------------------------------------------------------
// Saving.

namespace {

// Closes what is still open before the data are saved, and tells what was
// never or could not be loaded.
void close_records_for_save(SycProcess* engine, SycStaticData* sd, int segment) {
  const bool to_file = sd->build_mode == SYC_STAD_BUILD_FILE;
  for (int32_t offset = sd->seg[segment].head; offset != 0;) {
    SycStad* record = kvx::stad_record(sd, segment, offset);
    offset = record->next;
    if (kvx::stad_record_preloaded(sd, segment, record)) continue;
    switch (record->state) {
      // An open descriptor or stream means nothing to a process that loads the data later, so the
      // record is closed before it is published.
      case SYC_STAD_FD_OPEN:
      case SYC_STAD_TEXT_OPEN:
        record->users = 1;
        SycUnloadStad(engine, 1, kvx::stad_empty_unloader, segment, record);
        SycMsg(engine, SYC_LVL_ATTENTION, to_file ? "Fermeture du fichier %s\n" : "Perte de l'acces au fichier %s\n",
               record->path);
        break;
      case SYC_STAD_NOT_LOADED:
        SycMsg(engine, SYC_LVL_ATTENTION, "Donnees statiques %s non chargees.\n", record->path);
        break;
      case SYC_STAD_FAILED:
        SycMsg(engine, SYC_LVL_INTERVENTION, "Les donnees statiques %s n'ont pas pu etre chargees.\n", record->path);
        break;
      default: break;
    }
  }
}

int32_t segment_size(const SycStaticData* sd, int segment) { return static_cast<int32_t>(sd->seg[segment].used); }

int save_to_file(SycProcess* engine, SycStaticData* sd, const char* name) {
  const std::string path = data_file_name(engine, name);
  // An existing file is emptied at this point, before anything new is written.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
  if (fd < 0) {
    SycMsg(engine, SYC_LVL_FATALE, "Impossible d'ouvrir en ecriture le fichier de donnees statiques %s\n",
           path.c_str());
    return 0;
  }
  SycMsg(engine, SYC_LVL_MESSAGE, "Sauvegarde des donnees statiques dans\t%s\n", path.c_str());
  // Segment 1 starts on a 16-byte boundary so that data aligned in a
  // segment stay aligned in memory when the file is mapped.
  kvx::DatLayout layout{};
  // With 100 bytes used, segment 0 takes 112 in the file. dat_write_segment gets both numbers, the
  // used bytes and the size to fill.
  layout.size[0] = static_cast<uint32_t>(kvx::stad_round_up(sd->seg[0].used, 16));
  layout.size[1] = sd->seg[1].used;
  layout.offset[0] = SYC_STAD_HEADER_SIZE;
  layout.offset[1] = SYC_STAD_HEADER_SIZE + layout.size[0];
  bool ok = kvx::dat_write_header(fd, layout);
  if (!ok) {
    SycMsg(engine, SYC_LVL_FATALE, "Impossible d'ecrire dans le fichier de donnees statiques %s\n", path.c_str());
  }
  static const char* const kNames[2] = {"d'execution     ", "d'initialisation"};
  for (int i = 0; ok && i < 2; ++i) {
    SycMsg(engine, SYC_LVL_MESSAGE, "\tecriture des statiques %s:\toffset=%7ld, size=%7ld\n", kNames[i],
           static_cast<long>(layout.offset[i]), static_cast<long>(layout.size[i]));
    ok = kvx::dat_write_segment(fd, layout.offset[i], sd->seg[i].base, sd->seg[i].used, layout.size[i]);
    if (!ok) SycMsg(engine, SYC_LVL_FATALE, "erreur ou ecriture incomplete de %s\n", path.c_str());
  }
  // Written last, so a save that stops earlier leaves a file without the closing signature that
  // open_dat looks for.
  if (ok && !kvx::dat_write_signature(fd, layout)) {
    SycMsg(engine, SYC_LVL_FATALE, "erreur ou ecriture incomplete de %s\n", path.c_str());
    ok = false;
  }
  // close comes first in the condition so that it runs after an earlier error too. It can itself
  // report a delayed write error, which makes the save fail.
  if (close(fd) != 0 && ok) {
    SycMsg(engine, SYC_LVL_FATALE, "erreur ou ecriture incomplete de %s\n", path.c_str());
    ok = false;
  }
  return ok ? 1 : 0;
}

}  // namespace

int SycStaticDataSave(SycProcess* engine, const char* name) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || sd->build_mode == SYC_STAD_BUILD_NONE) {
    SycMsg(engine, SYC_LVL_INTERVENTION,
           "Erreur interne, sauvegarde de base de donneesdemandee, mais non preparee, fichier %s, ligne %d\n",
           kStadSource, __LINE__);
    return 0;
  }
  for (int i = 0; i < 2; ++i) close_records_for_save(engine, sd, i);
  if (!sd->preloaded) {
    // While building, the list heads exist only in sd. They go into the first word of their
    // segment here, where start_preloaded will read them.
    for (auto& s : sd->seg) kvx::put_le32(s.base, static_cast<uint32_t>(s.head));
  }
  if (sd->build_mode == SYC_STAD_BUILD_SHM) {
    SycMsg(engine, SYC_LVL_MESSAGE, "\tsegment des statiques d'execution:\tsize=%7ld\t shmid=%d\n",
           static_cast<long>(segment_size(sd, 0)), sd->seg[0].shmid);
    SycMsg(engine, SYC_LVL_MESSAGE, "\tsegment des statiques d'initialisation:\tsize=%7ld\t shmid=%d\n",
           static_cast<long>(segment_size(sd, 1)), sd->seg[1].shmid);
    SycMsg(engine, SYC_LVL_INTERVENTION,
           "shmid : \"-d shm %d %d\"\n\tPour verifier : \"ipcs -m\"\n\tPour liberer : \"ipcrm -m %d %d\"\n",
           sd->seg[0].shmid, sd->seg[1].shmid, sd->seg[0].shmid, sd->seg[1].shmid);
    // The data already lie in the segments, so publishing amounts to telling the identifiers. The
    // flag keeps SycStaticDataReleaseExec from removing them.
    sd->shm_published = 1;
    return 1;
  }
  return save_to_file(engine, sd, name);
}

// Can be called early, once initialisation data are no longer needed, and again without effect.
// Offsets into that segment's own blocks are invalid afterwards.
void SycStaticDataReleaseInit(SycProcess* engine) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || sd->init_released) return;
  SycMsg(engine, SYC_LVL_TRACE, "Freeing init static datas\n");
  release_segment(engine, sd, SYC_STAD_INIT);
  sd->init_released = 1;
  // The resource records lived there.
  sd->rsrc_header = 0;
}

// Ends the use of static data: both segments are released, the initialisation one first if that
// has not happened yet, and the engine is left without a state until the next SycStaticDataInit.
void SycStaticDataReleaseExec(SycProcess* engine) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr) return;
  if (!sd->init_released) SycStaticDataReleaseInit(engine);
  SycMsg(engine, SYC_LVL_TRACE, "Freeing exec static datas\n");
  release_segment(engine, sd, SYC_STAD_EXEC);
  // Segments built but never published would stay in the system unused.
  free_static_data(engine, sd, sd->build_mode == SYC_STAD_BUILD_SHM && !sd->shm_published);
}
