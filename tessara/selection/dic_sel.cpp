// Loaders of the access data and concatenation costs.
#include "tessara/selection/dic_sel.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicophon.h"
#include "global/appl/dicoload.h"
#include "tessara/selection/access_tree.h"

namespace {

// Turns the selection's files into blocks of static data and hands back a bounded view of them.
// Each loader reads its file, takes a block from new_block, fills it, and calls loaded last, so a
// load that fails leaves the SycStad record unchanged. The .axm path first grows trees in memory
// and then serialises them, while the .acc and .cat paths copy file bytes straight in. A record's
// handle is the offset of the data, not of the header before it, so freeing subtracts kHeader and
// sel_block reads the size just below the data.
constexpr size_t kHeader = 8;     // u32 size, u32 0, then the data
constexpr size_t kCostAlign = 8;  // cost vectors are compared 8 bytes at a time
constexpr int kCryPhonesAt = 4;
constexpr int kCryMaxPhones = 32;

bool fail_where(SycProcess* engine, int line) {
  SycMsg(engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", SEL_SOURCE_DIC_SEL, line);
  return false;
}

// Callers pass their own __LINE__, so the message names the check that failed; the constant 0 is
// the loaders' failure result, which lets them report and return in one statement.
int fail_at(SycProcess* engine, int line, const char* what, const char* path = "") {
  fail_where(engine, line);
  SycMsg(engine, SYC_LVL_ATTENTION, what, path);
  return 0;
}

// A block of `size` data bytes behind its header; the data's address, or
// null. *offset: the data's offset (the record's handle).
uint8_t* new_block(SycProcess* engine, int segment, size_t size, size_t alignment, int32_t* offset) {
  // The alignment applies to the header's start. As the header is 8 bytes long, the data keeps an
  // alignment of 4 or 8; another header size could break that for the cost vectors.
  const int32_t block = SycStaticDataMallocAligned(engine, segment, size + kHeader, alignment);
  auto* p = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, block));
  if (p == nullptr) return nullptr;
  kvx::put_le32(p, static_cast<uint32_t>(size));
  kvx::put_le32(p + 4, 0);
  *offset = block + static_cast<int32_t>(kHeader);
  return p + kHeader;
}

// A handle below kHeader cannot come from new_block, so a record that never got a block is passed
// over. Neither handle nor state is reset here.
void free_block(SycProcess* engine, int segment, const SycStad* stad) {
  if (stad->handle >= static_cast<int32_t>(kHeader))
    SycStaticDataFree(engine, segment, stad->handle - static_cast<int32_t>(kHeader));
}

// Call this only once the block is completely filled, because sel_block hands out the data as soon
// as the state says loaded.
void loaded(SycStad* stad, int32_t offset) {
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
}

// Leaves the file at its start, ready for reading. A negative result means the size is unknown,
// and callers must test for it before converting to size_t.
long size_of(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::rewind(file);
  return size;
}

// Inserts the crypto-polyphones of the index block into the trees; false
// after a message for a record whose phones are not the voice's.
bool insert_crypto(SycProcess* engine, const SelAccessSource& src, std::vector<std::unique_ptr<AccessNode>>* cells,
                   size_t* size) {
  if (src.crypto == nullptr) return true;
  const int g = src.phones;
  const auto* records =
      static_cast<const uint8_t*>(SycStaticDataAddr(src.engine, src.segment, kvx::get_le32s(src.crypto)));
  const int32_t count = kvx::get_le32s(src.crypto + 4);
  // An empty list is no error: the trees then hold the .axm units alone.
  if (records == nullptr || count <= 0) return true;
  for (int32_t r = 0; r < count; ++r) {
    const uint8_t* rec = records + static_cast<size_t>(r) * DICOPHON_CRY_RECORD;
    uint8_t key[kCryMaxPhones];
    int length = 0;
    for (; length < kCryMaxPhones; ++length) {
      // Phones are 16-bit values ended by a negative one, or by the limit of 32. Checking each
      // against g keeps the cell index computed below inside the matrix.
      const int16_t phone = kvx::get_le16s(rec + kCryPhonesAt + 2 * length);
      if (phone < 0) break;
      if (phone >= g) return fail_where(engine, __LINE__);
      key[length] = static_cast<uint8_t>(phone);
    }
    // The first two phones choose the cell, so a shorter key has no tree to go to.
    if (length < 2) return fail_where(engine, __LINE__);
    const AccessKeyedUnit unit{key, length, AccessUnit{kvx::get_le16s(rec), 0, 0, rec[2]}};
    // With g = 40, the phones 3, 7, 12 give cell 3 * 40 + 7 = 127. Insertion starts at depth 2
    // because the cell already stands for the first two phones.
    if (access_tree_insert(engine, &(*cells)[static_cast<size_t>(key[0]) * g + key[1]], size, unit, 2,
                           src.unit_type) == 0)
      return false;
  }
  return true;
}

// Reads `bytes` bytes of a file from `from` into a new aligned block.
int load_bytes(SycProcess* engine, int segment, SycStad* stad, const char* path, bool second_half,
               const char* kind_open, const char* kind_alloc, const char* kind_read) {
  FILE* file = std::fopen(path, "rbe");
  if (file == nullptr) return fail_at(engine, __LINE__, kind_open, path);
  const long size = size_of(file);
  // Both halves get the same length, rounded down: a file of 101 bytes gives bytes 0 to 49 on the
  // left and 50 to 99 on the right, and the last byte is not read.
  const size_t half = size > 0 ? static_cast<size_t>(size) / 2 : 0;
  int32_t offset = 0;
  uint8_t* block = size >= 0 ? new_block(engine, segment, half, kCostAlign, &offset) : nullptr;
  if (block == nullptr) {
    std::fclose(file);
    return fail_at(engine, __LINE__, kind_alloc);
  }
  // The seek is needed only for the second half, since size_of has rewound the file. A short read
  // counts as failure, so a partly filled block is never marked as loaded.
  const bool read = (!second_half || std::fseek(file, static_cast<long>(half), SEEK_SET) == 0) &&
                    std::fread(block, 1, half, file) == half;
  std::fclose(file);
  if (!read) {
    SycStaticDataFree(engine, segment, offset - static_cast<int32_t>(kHeader));
    return fail_at(engine, __LINE__, kind_read, path);
  }
  loaded(stad, offset);
  return 1;
}

}  // namespace

int dic_sel_load_access(SycProcess* engine, int segment, SycStad* stad, intptr_t source) {
  const auto& src = *reinterpret_cast<const SelAccessSource*>(source);
  const int g = src.phones;
  // A phone count out of range leaves file null and is reported as a failed opening, before g is
  // used to size anything.
  FILE* file = g > 0 && g <= DICOPHON_MAX_PHONES ? std::fopen(stad->path, "rbe") : nullptr;
  if (file == nullptr) return fail_at(engine, __LINE__, "ouverture du fichier .axm %s impossible", stad->path);
  const size_t cells = static_cast<size_t>(g) * static_cast<size_t>(g);
  std::vector<uint8_t> axm;
  std::vector<std::unique_ptr<AccessNode>> trees;
  try {
    axm.resize(cells * 4);
    trees.resize(cells);
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    return fail_at(engine, __LINE__, "allocation de memoire pour matrice d'acces impossible\n");
  }
  const bool read = std::fread(axm.data(), 1, axm.size(), file) == axm.size();
  std::fclose(file);
  if (!read) return fail_at(engine, __LINE__, "erreur a la lecture du .axm %s\n", stad->path);

  size_t size = 0;
  for (size_t c = 0; c < cells; ++c) {
    // Each cell is two 16-bit values, the part and then the unit number; a part of -1 means the
    // pair has no recorded unit.
    const int16_t part = kvx::get_le16s(&axm[4 * c]);
    if (part == -1) continue;
    // Undoes the row-by-row numbering: with g = 40, cell 127 is the pair (3, 7).
    const uint8_t key[2] = {static_cast<uint8_t>(c / g), static_cast<uint8_t>(c % g)};
    const AccessKeyedUnit unit{key, 2, AccessUnit{kvx::get_le16s(&axm[4 * c + 2]), 0, 0, static_cast<uint8_t>(part)}};
    if (access_tree_insert(engine, &trees[c], &size, unit, 2, src.unit_type) == 0) return 0;
  }
  // The crypto-polyphones join the same trees and add to the same size, so this must come before
  // the block is measured and allocated.
  if (src.unit_type == DICOPHON_CRYPTO && !insert_crypto(engine, src, &trees, &size)) return 0;

  // The size must match what the insertions counted, as the writer fills the block downwards from
  // its end. A two-phone node with one unit takes 20 + 8 = 28 bytes on top of the root offsets.
  const size_t bytes = cells * 4 + size;
  int32_t offset = 0;
  uint8_t* block = new_block(engine, segment, bytes, 4, &offset);
  if (block == nullptr) return fail_at(engine, __LINE__, "allocation de memoire pour table d'acces impossible\n");
  if (!access_block_write(engine, trees, g, block, bytes)) {
    SycStaticDataFree(engine, segment, offset - static_cast<int32_t>(kHeader));
    return fail_at(engine, __LINE__, "impossible d'ecrire une unite de l'arbre d'acces\n");
  }
  loaded(stad, offset);
  return 1;
}

int dic_sel_load_acc(SycProcess* engine, int segment, SycStad* stad, intptr_t source) {
  const auto& src = *reinterpret_cast<const SelAccessSource*>(source);
  FILE* file = std::fopen(stad->path, "rbe");
  if (file == nullptr) return fail_at(engine, __LINE__, "ouverture du fichier .acc %s impossible", stad->path);
  const long size = size_of(file);
  const size_t roots = static_cast<size_t>(src.phones) * static_cast<size_t>(src.phones) * 4;
  int32_t offset = 0;
  uint8_t* block = size >= 0 ? new_block(engine, segment, static_cast<size_t>(size), 4, &offset) : nullptr;
  if (block == nullptr) {
    std::fclose(file);
    return fail_at(engine, __LINE__, "allocation de memoire pour .acc impossible\n");
  }
  const bool read = std::fread(block, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
  std::fclose(file);
  // The block starts with the g x g root offsets.
  if (!read || src.phones <= 0 || static_cast<size_t>(size) < roots) {
    // Only the room for the root offsets is checked here, for example 6400 bytes for 40 phones.
    // The offsets themselves are checked by AccessBlock when the trees are read.
    SycStaticDataFree(engine, segment, offset - static_cast<int32_t>(kHeader));
    return fail_at(engine, __LINE__, "erreur a la lecture du .acc %s\n", stad->path);
  }
  loaded(stad, offset);
  return 1;
}

int dic_sel_load_cost_left(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  return load_bytes(engine, segment, stad, stad->path, false, "ouverture du fichier .cat %s impossible",
                    "allocation de memoire pour .cat impossible\n", "erreur a la lecture du .cat %s\n");
}

int dic_sel_load_cost_right(SycProcess* engine, int segment, SycStad* stad, intptr_t left) {
  // Only the path of the left record is used, so it must be set, but the left half need not be
  // loaded first.
  const auto* left_stad = reinterpret_cast<const SycStad*>(left);
  return load_bytes(engine, segment, stad, left_stad->path, true, "ouverture du fichier .cat %s impossible",
                    "allocation de memoire pour .cat impossible\n", "erreur a la lecture du .cat %s\n");
}

void dic_sel_unload_access(int segment, SycStad* stad, SycProcess* engine) { free_block(engine, segment, stad); }
void dic_sel_unload_acc(int segment, SycStad* stad, SycProcess* engine) { free_block(engine, segment, stad); }
void dic_sel_unload_cost_left(int segment, SycStad* stad, SycProcess* engine) { free_block(engine, segment, stad); }
void dic_sel_unload_cost_right(int segment, SycStad* stad, SycProcess* engine) { free_block(engine, segment, stad); }

SelBlock sel_block(SycProcess* engine, int segment, const SycStad* stad) {
  // The handle test also keeps the header read below from reaching before the segment's start. The
  // view owns nothing and is of use only while the block stays allocated.
  if (stad == nullptr || stad->state != SYC_STAD_LOADED || stad->handle < static_cast<int32_t>(kHeader)) return {};
  const auto* data = static_cast<const uint8_t*>(SycStaticDataAddr(engine, segment, stad->handle));
  if (data == nullptr) return {};
  return SelBlock{data, kvx::get_le32(data - kHeader)};
}
