// Loaders of the files a unit-dictionary descriptor names.
#include "global/appl/dicoload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicophon.h"
#include "global/appl/standard.h"
#include "global/syc/sycbib_internal.h"
#include "global/syc/sycdata_impl.h"
#include "global/syc/sycdata_share.h"
#include "global/syc/sykimpl.h"

namespace {

// The messages of one loader.
struct LoaderTexts {
  // The position formats come in two fields, because the .sgm table words the position line of a
  // read error differently from that of its other failures.
  const char* where;           // position line, "%s" source and "%d" line
  const char* open;            // "%s": the path
  const char* alloc_bytes;     // all bytes
  const char* alloc_records;   // whole records
  const char* read_bytes;      // may carry "%s": the path
  const char* read_records;
  // Applies to read errors only; open and allocation failures are reported at SYC_LVL_ATTENTION
  // whatever the table says.
  int read_level;
  const char* read_where;      // position line of a read error
};

constexpr const char* kWhere = "error in file %s line %d\n";

constexpr LoaderTexts kSegTexts = {kWhere, " .seg file open %s impossible\n",
                                   "impossible memory allocation for .seg \n",
                                   "impossible memory allocation fro .seg \n",
                                   " .seg read error : %s \n", " .seg read error : %s\n",
                                   SYC_LVL_ATTENTION, kWhere};
// The one table whose read errors carry a level other than SYC_LVL_ATTENTION.
constexpr LoaderTexts kSgmTexts = {"erreur dans le fichier %s ligne %d\n",
                                   "ouverture du fichier .sgm %s impossible\n",
                                   "allocation de memoire pour .sgm impossible\n",
                                   "allocation de memoire pour .sgm impossible\n",
                                   "Erreur a la lecture du fichier .sgm\n",
                                   "Erreur a la lecture du fichier .sgm\n",
                                   SYC_LVL_INTERVENTION, "Erreur dans le fichier %s ligne %d\n"};
constexpr LoaderTexts kAnaTexts = {kWhere, " .ana file open %s impossible\n",
                                   "impossible memory allocation for .ana\n",
                                   "impossible memory allocation for .ana\n", " .ana read error\n",
                                   " .ana read error\n", SYC_LVL_ATTENTION, kWhere};
constexpr LoaderTexts kHnmTexts = {kWhere, ".hnm file open %s impossible\n",
                                   "impossible memory allocation for .hnm\n",
                                   "impossible memory allocation for .hnm\n", ".hnm read error\n",
                                   ".hnm read error\n", SYC_LVL_ATTENTION, kWhere};
constexpr LoaderTexts kTabTexts = {kWhere, ".tab file open %s impossible\n",
                                   "impossible memory allocation for .tab\n",
                                   "impossible memory allocation for .tab\n", ".tab read error\n",
                                   ".tab read error\n", SYC_LVL_ATTENTION, kWhere};

// When a file stays open instead of being loaded.
enum class KeepOpen { kNever, kLargeOnDemand, kOnDemand };

// Reports a failure: the position line, then the step's message.
int fail(SycProcess* engine, const char* where, int line, int level, const char* fmt,
         const char* arg = nullptr) {
  // The line number comes from the caller's __LINE__; taken here it would be the same for every
  // failure.
  SycMsg(engine, level, where, DICOPHON_SOURCE, line);
  SycMsg(engine, level, fmt, arg);
  // Returning the loaders' failure value lets a caller report and leave in one statement.
  return 0;
}

// Gives the open file to the access record as its stream.
bool keep_open(SycProcess* engine, SycStad* stad, int fd) {
  SycStaticData* sd = kvx::stad_of(engine);
  // Every false return leaves fd open and stad unchanged, so the caller still owns the descriptor
  // and must close it.
  if (sd == nullptr || sd->streams == nullptr) return false;
  FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) return false;
  // From here the stream owns the descriptor: closing the stream closes fd too, so the caller must
  // not close it after a true return.
  sd->streams->by_fd[fd] = stream;
  stad->handle = fd;
  stad->state = SYC_STAD_TEXT_OPEN;
  return true;
}

// Loads a file as all its bytes (record 0) or as whole records, or keeps it
// open as the table of loaders says.
int load_file(SycProcess* engine, int segment, SycStad* stad, const LoaderTexts& texts,
              KeepOpen keep, int record) {
  const int fd = ::open(stad->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(engine, texts.where, __LINE__, SYC_LVL_ATTENTION, texts.open, stad->path);
  const long size = file_size(fd);
  // With on_demand set, a kLargeOnDemand file of 3000000 bytes stays open while one of 2999999 is
  // loaded; with on_demand zero every file is loaded. The choice comes before the record
  // arithmetic, so a file kept open is not trimmed to whole records.
  const bool open_on_demand =
      engine->on_demand != 0 &&
      (keep == KeepOpen::kOnDemand || (keep == KeepOpen::kLargeOnDemand && size >= DICOPHON_ON_DEMAND_SIZE));
  if (open_on_demand) {
    if (keep_open(engine, stad, fd)) return 1;
    ::close(fd);
    return fail(engine, texts.where, __LINE__, SYC_LVL_ATTENTION, texts.open, stad->path);
  }
  // The integer division drops a partial record at the end: 5000 bytes in 2112-byte records give 2
  // records, so 4224 bytes are kept. A negative size counts as 0 here and is refused through fits.
  const size_t bytes = size < 0 ? 0
                       : record > 0 ? static_cast<size_t>(size) / record * record
                                    : static_cast<size_t>(size);
  const char* alloc_text = record > 0 ? texts.alloc_records : texts.alloc_bytes;
  // The size test is needed besides the limit, since a negative size has already become 0 bytes
  // and would otherwise pass for an empty file.
  const bool fits = size >= 0 && bytes <= DICOPHON_MAX_DATA_BYTES;
  // Built once for both paths, so that dicophon_data finds the same layout behind a shared handle
  // and a private one.
  uint8_t header[DICOPHON_DATA_HEADER];
  kvx::put_le32(header, static_cast<uint32_t>(bytes));
  kvx::put_le32(header + 4, 0);
  // The bytes are only read: every engine of the process that loads them
  // maps one shared copy.
  const int32_t shared = fits ? SycStaticDataShareFile(engine, segment, fd, header, sizeof header, bytes) : 0;
  // A zero handle is not an error: the code goes on to load a private copy through the same
  // descriptor.
  if (shared != 0) {
    ::close(fd);
    stad->handle = shared;
    stad->state = SYC_STAD_LOADED;
    return 1;
  }
  const int32_t offset = fits ? SycStaticDataMalloc(engine, segment, bytes + DICOPHON_DATA_HEADER) : 0;
  auto* block = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  // This one test covers both a failed allocation and a size refused by fits, so both are reported
  // with the allocation message.
  if (block == nullptr) {
    ::close(fd);
    return fail(engine, texts.where, __LINE__, SYC_LVL_ATTENTION, alloc_text);
  }
  std::copy(header, header + sizeof header, block);
  const long got = syc_fd_read_full(fd, block + DICOPHON_DATA_HEADER, static_cast<long>(bytes));
  ::close(fd);
  // The count in the header was fixed before reading, so any other number of bytes fails the load
  // and the block is released. The access record is written only on success.
  if (got != static_cast<long>(bytes)) {
    SycStaticDataFree(engine, segment, offset);
    return fail(engine, texts.read_where, __LINE__, texts.read_level,
                record > 0 ? texts.read_records : texts.read_bytes, stad->path);
  }
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Length of the phone list of one crypto-polyphone record.
int phone_list_length(const uint8_t* record, int record_size) {
  // A 68-byte record has room for 32 phones (bytes 4 to 67), a 132-byte record for 33 (bytes 66 to
  // 131). Phones 5, 9, -1 give a length of 2.
  const int start = record_size == DICOPHON_CRY_RECORD_LONG ? 66 : 4;
  int n = 0;
  for (int at = start; at + 2 <= record_size; at += 2, ++n)
    if (kvx::get_le16s(record + at) < 0) break;
  return n;
}

}  // namespace

int dicophon_load_cry(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const bool long_records = user == DICOPHON_CRY_RECORD_LONG;
  const int record_size = long_records ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD;
  const int fd = ::open(stad->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return fail(engine, kWhere, __LINE__, SYC_LVL_ATTENTION, "crypto-polyphone file open %s impossible",
                stad->path);
  const long size = file_size(fd);
  // Only whole records count: a 200-byte file of 68-byte records gives 2, and the last 64 bytes
  // are ignored.
  const long count = size < 0 ? 0 : size / record_size;
  // The largest accepted count is 32767.
  if (count >= DICOPHON_CRY_MAX_RECORDS) {
    ::close(fd);
    return fail(engine, kWhere, __LINE__, SYC_LVL_ATTENTION,
                long_records ? " too much crypto-polyphone " : "Too much crypto-polyphone");
  }
  int32_t records = 0;
  uint8_t* block = nullptr;
  // A file without a whole record still loads: the records offset stays 0 and the index block
  // holds only its two leading fields.
  if (count > 0) {
    records = SycStaticDataCalloc(engine, segment, static_cast<size_t>(count), record_size);
    block = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, records));
    if (block == nullptr) {
      ::close(fd);
      return fail(engine, kWhere, __LINE__, SYC_LVL_ATTENTION,
                  long_records ? "impossible memory allocation for crypto table \n"
                               : " impossible memory allocation for crypto-polyphones table \n");
    }
    if (syc_fd_read_full(fd, block, count * record_size) <= 0) {
      ::close(fd);
      SycStaticDataFree(engine, segment, records);
      return fail(engine, kWhere, __LINE__, SYC_LVL_ATTENTION,
                  long_records ? "read error on file .cry\n" : "read error on file .cry \n");
    }
  }
  ::close(fd);

  // Two 4-byte fields, then 4 bytes per record number: 4 records need 24 bytes.
  const int32_t index = SycStaticDataMalloc(engine, segment, static_cast<size_t>(count) * 4 + 8);
  auto* out = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, index));
  if (out == nullptr) {
    // The records block is reachable only through the index, so it goes when the index cannot be
    // made.
    SycStaticDataFree(engine, segment, records);
    return fail(engine, kWhere, __LINE__, SYC_LVL_ATTENTION,
                long_records ? "impossible memory allocation for index table\n"
                             : "impossible memory allocation for index table \n");
  }
  // Record numbers by phone-list length, shortest first, file order among
  // equal lengths.
  std::vector<int> length(static_cast<size_t>(count));
  // Lengths are computed once up front, so the sort does not scan the records again at each
  // comparison.
  for (long r = 0; r < count; ++r) length[r] = phone_list_length(block + r * record_size, record_size);
  std::vector<int32_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Lengths 3, 1, 3, 2 give the order 1, 3, 0, 2; the stable sort keeps record 0 ahead of record
  // 2.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return length[a] < length[b]; });
  // An offset in the segment is stored, not a pointer; readers resolve it with SycStaticDataAddr.
  kvx::put_le32(out, static_cast<uint32_t>(records));
  kvx::put_le32(out + 4, static_cast<uint32_t>(count));
  for (long i = 0; i < count; ++i) kvx::put_le32(out + 8 + 4 * i, static_cast<uint32_t>(order[i]));

  stad->handle = index;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

const uint8_t* dicophon_data(SycProcess* engine, int segment, const SycStad* stad, int64_t* size) {
  *size = 0;
  // A file kept open has another state and so gives null; its bytes must be read from the stream.
  // Do not pass a .cry record: its block starts with the records offset, which would be taken for
  // a byte count.
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return nullptr;
  const auto* block = static_cast<const uint8_t*>(SycStaticDataAddr(engine, segment, stad->handle));
  if (block == nullptr) return nullptr;
  *size = kvx::get_le32(block);
  return block + DICOPHON_DATA_HEADER;
}

int dicophon_load_seg(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  return load_file(engine, segment, stad, kSegTexts, KeepOpen::kLargeOnDemand,
                   user != 0 ? DICOPHON_SEG_RECORD : 0);
}

int dicophon_load_seg12(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // A loaded file of 100 bytes keeps 96, which is 8 records.
  return load_file(engine, segment, stad, kSegTexts, KeepOpen::kLargeOnDemand, DICOPHON_SEG12_RECORD);
}

int dicophon_load_sgm(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  return load_file(engine, segment, stad, kSgmTexts, KeepOpen::kLargeOnDemand, 0);
}

int dicophon_load_ana(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // No size threshold applies here, so in an engine reading on demand even a small file has no
  // bytes for dicophon_data.
  return load_file(engine, segment, stad, kAnaTexts, KeepOpen::kOnDemand, 0);
}

int dicophon_load_hnm(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  return load_file(engine, segment, stad, kHnmTexts, KeepOpen::kOnDemand, 0);
}

int dicophon_load_tab(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // Loaded even in an engine reading on demand, so after success dicophon_data can be used
  // whatever the engine's mode.
  return load_file(engine, segment, stad, kTabTexts, KeepOpen::kNever, 0);
}
