// Locating, loading, checking and releasing the files of a frame-coded
// dictionary, and building a decoder's trees and tables from them.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/byteio.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"
#include "zezizo1/tds/cmp16sbi/cmp_loaders.h"

namespace {

// What each side file is: its slot in the descriptor, its loader and the
// message of a failed load.
struct FileRole {
  // Position of the file's name among the descriptor's name slots, which follow another order than
  // the table below.
  CmpSlot slot;
  SycStadLoader loader;
  const char* unreadable;
};

// Row f serves d->files[f], so the rows must keep the order of the CmpFile values. It is also the
// load order: QMLT has to come before the two QVec files, whose loaders write into its records.
constexpr FileRole kRoles[CMP_FILE_COUNT] = {
    {CMP_SLOT_SEQUENCE, tds_load_cmp_seq, "Impossible de lire le fichier sequence de decompression "},
    {CMP_SLOT_QMLT, tds_load_cmp_qmlt, "Impossible de lire le fichier QMLT de decompression "},
    {CMP_SLOT_QRMS, tds_load_cmp_qrms, "Impossible de lire le fichier QRms de decompression "},
    {CMP_SLOT_HUFF_RMS, tds_load_cmp_huffman_rms, "Impossible de lire le fichier Huffman RMS de decompression "},
    {CMP_SLOT_HUFF_MLT, tds_load_cmp_huffman_mlt, "Impossible de lire le fichier Huffman MLT de decompression "},
    {CMP_SLOT_NOISE, tds_load_cmp_noise, "Impossible de lire le fichier noise de decompression "},
    {CMP_SLOT_QVEC1, tds_load_cmp_qvec1, "Impossible de lire le fichier QVec de decompression "},
    {CMP_SLOT_QVEC2, tds_load_cmp_qvec2, "Impossible de lire le fichier QVec de decompression "},
    {CMP_SLOT_QNF, tds_load_cmp_qnf, "Impossible de lire le fichier QNF de decompression "},
};

void where(const CmpDecoder* d, int line) { SycMsgWhere(d->task, CMP_SOURCE_INIT, line); }

// The decoder's refusal of data it cannot use: 0.
int refuse(const CmpDecoder* d, CmpFile file, int line, const std::string& reason) {
  where(d, line);
  SycMsg(d->engine, SYC_LVL_ATTENTION, "Donnees de decompression incorrectes dans %s: %s\n",
         d->files[file] != nullptr ? d->files[file]->path : d->descriptor.c_str(), reason.c_str());
  return 0;
}

int16_t desc16(const uint8_t* record, CmpDescField field) { return kvx::get_le16s(record + field); }

// Why a descriptor's parameters do not fit the decoder, or null when they do.
const char* misfit(const CmpDecoder& d) {
  if (d.coefficients != CMP_COEFFICIENTS) return "Pa x Pb / 1000 must be 256 coefficients";
  if (d.transform != CMP_TRANSFORM) return "Pd x Pc / 1000 must be a transform of 512";
  if (d.regions < 1 || d.width < 1) return "R and W must be at least 1";
  if (d.regions * d.width > CMP_COEFFICIENTS) return "R x W must not pass 256";
  if (d.regions % 2 != 0) return "R must be even (a frame's categories start on a byte)";
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading the loaded side files into the decoder.

int read_sequence(CmpDecoder* d) {
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_SEQUENCE]);
  if (!b.has(0, CMP_SEQ_DATA)) return refuse(d, CMP_FILE_SEQUENCE, __LINE__, "truncated");
  d->frames = kvx::get_le16s(b.data + CMP_SEQ_FRAMES);
  d->sequence_bytes = kvx::get_le16s(b.data + CMP_SEQ_BYTES);
  for (size_t i = 0; i < d->sequence_head.size(); ++i) d->sequence_head[i] = kvx::get_le16s(b.data + CMP_SEQ_HEAD + 2 * i);
  const int64_t bytes = static_cast<int64_t>(d->frames) * d->sequence_bytes;
  // The signs are tested first, because a negative product would become a huge size_t, and two
  // negative counts would even give a positive one.
  if (d->frames < 0 || d->sequence_bytes < 0 || !b.has(CMP_SEQ_DATA, static_cast<size_t>(bytes)))
    return refuse(d, CMP_FILE_SEQUENCE, __LINE__, "its counts do not match its bytes");
  // A byte holds two categories, so R = 14 and 100 frames need at least 700 bytes. read_noise
  // relies on this when it walks the sequence.
  if (bytes < static_cast<int64_t>(d->regions) * d->frames / 2)
    return refuse(d, CMP_FILE_SEQUENCE, __LINE__, "fewer than R / 2 category bytes a frame");
  // Points into the loaded block instead of copying it, so it is valid only while the file stays
  // loaded; drop_built resets it.
  d->sequence = b.data + CMP_SEQ_DATA;
  return 1;
}

// Copies the centroid records into the decoder and finds the largest vector dimension. The vector
// counts and dimensions do not come from the QMLT file: the QVec loaders put them into its
// records, so those files must be loaded by now too.
int read_qmlt(CmpDecoder* d) {
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_QMLT]);
  if (!b.has(0, CMP_QMLT_RECORDS)) return refuse(d, CMP_FILE_QMLT, __LINE__, "truncated");
  d->categories = kvx::get_le16s(b.data + CMP_QMLT_COUNT);
  if (d->categories < 0 || d->categories > CMP_MAX_CATEGORIES ||
      !b.has(CMP_QMLT_RECORDS, CMP_QMLT_RECORD * static_cast<size_t>(d->categories)))
    return refuse(d, CMP_FILE_QMLT, __LINE__, "its count does not match its records");
  d->max_vector = 0;
  for (int c = 0; c < d->categories; ++c) {
    const uint8_t* r = b.data + CMP_QMLT_RECORDS + CMP_QMLT_RECORD * static_cast<size_t>(c);
    CmpCategory& q = d->category[static_cast<size_t>(c)];
    for (size_t k = 0; k < q.centroid.size(); ++k) q.centroid[k] = kvx::get_le16s(r + 2 * k);
    q.count = kvx::get_le16s(r + CMP_QMLT_D);
    q.vectors = kvx::get_le16s(r + CMP_QMLT_VECTORS);
    q.dimension = kvx::get_le16s(r + CMP_QMLT_DIMENSION);
    const std::string which = "category " + std::to_string(c);
    if (q.count < 0 || q.count > CMP_MAX_CENTROIDS || q.vectors < 0 || q.dimension < 0)
      return refuse(d, CMP_FILE_QMLT, __LINE__, which + ": negative or too many");
    // With W = 20, ten vectors of dimension 2 fill a region exactly, while five of dimension 5
    // would need 25 coefficients and are refused.
    if (q.vectors * q.dimension > d->width)
      return refuse(d, CMP_FILE_QMLT, __LINE__, which + ": its vectors do not fit in a region");
    if (q.vectors > 0 && q.dimension > 0 && q.count < 1)
      return refuse(d, CMP_FILE_QMLT, __LINE__, which + ": vectors without centroids");
    d->max_vector = std::max(d->max_vector, static_cast<int>(q.dimension));
  }
  // Reached when each category has dimension 0, and also when there is no category; vector_digits,
  // sized from this maximum, would then be empty.
  if (d->max_vector == 0) {
    where(d, __LINE__);
    SycMsg(d->engine, SYC_LVL_ATTENTION, "MAX VECTEUR = 0, ligne %d, fichier %s, %s\n", __LINE__, CMP_SOURCE_INIT,
           d->files[CMP_FILE_QMLT]->path);
    return 0;
  }
  return 1;
}

// A count then i16 values (noise file).
int read_noise(CmpDecoder* d) {
  // Runs after read_sequence, which sets the sequence walked below and has checked that R x frames
  // / 2 bytes are there. A byte 0x57 names categories 5 and 7; only those from CMP_FIRST_NOISY up
  // need a level.
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_NOISE]);
  // -1 stands for a block too short to hold the count, so the next test refuses both cases.
  const int count = b.has(0, CMP_LIST_VALUES) ? kvx::get_le16s(b.data + CMP_LIST_COUNT) : -1;
  if (count < 0 || !b.has(CMP_LIST_VALUES, 2 * static_cast<size_t>(count)))
    return refuse(d, CMP_FILE_NOISE, __LINE__, "its count does not match its levels");
  d->noise.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) d->noise[static_cast<size_t>(i)] = kvx::get_le16s(b.data + CMP_LIST_VALUES + 2 * i);
  // Every category of the sequence that fills with noise needs its level.
  for (int64_t i = 0; i < static_cast<int64_t>(d->regions) * d->frames / 2; ++i)
    for (int c : {d->sequence[i] >> 4, d->sequence[i] & 0x0F})
      if (c >= CMP_FIRST_NOISY && c >= count)
        return refuse(d, CMP_FILE_NOISE, __LINE__, "no noise level for category " + std::to_string(c));
  return 1;
}

int read_qrms(CmpDecoder* d) {
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_QRMS]);
  const int count = b.has(0, CMP_QRMS_SIZE) ? kvx::get_le16s(b.data + CMP_QRMS_COUNT) : -1;
  if (count < 1 || count > CMP_MAX_LEVELS) return refuse(d, CMP_FILE_QRMS, __LINE__, "no power level, or more than 32");
  d->levels.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) d->levels[static_cast<size_t>(i)] = kvx::get_le16s(b.data + 2 * i);
  return 1;
}

// The i32 array of table t of a Huffman record (null for an empty table
// and when the offset or the size leaves the block).
const int32_t* huffman_array(const CmpBlock& b, size_t field, int t, int count, std::vector<int32_t>* out) {
  out->clear();
  if (count <= 0) return out->data();
  // Each table has its own i32 offset in the list at field. The element count and size go along
  // with it, so that the whole array, not just its start, has to lie in the block.
  const uint8_t* at = b.at_offset(kvx::get_le32s(b.data + field + 4 * static_cast<size_t>(t)), count, 4);
  if (at == nullptr) return nullptr;
  out->resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) (*out)[static_cast<size_t>(i)] = kvx::get_le32s(at + 4 * i);
  return out->data();
}

int build_mlt_trees(CmpDecoder* d) {
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_HUFF_MLT]);
  const int count = b.has(0, CMP_HMLT_RECORD) ? kvx::get_le32s(b.data + CMP_HUFF_COUNT) : -1;
  if (count < 0 || count > CMP_MAX_TABLES) return refuse(d, CMP_FILE_HUFF_MLT, __LINE__, "bad table count");
  // One tree per table, made before the loop, so an empty table keeps an empty tree and the later
  // ones keep their numbers.
  d->mlt_trees.assign(static_cast<size_t>(count), CmpHuffTree{});
  std::vector<int32_t> lengths;
  std::vector<int32_t> codes;
  for (int t = 0; t < count; ++t) {
    const int size = kvx::get_le32s(b.data + CMP_HUFF_SIZES + 4 * static_cast<size_t>(t));
    if (size <= 0) continue;  // an empty table
    if (huffman_array(b, CMP_HMLT_LENGTHS, t, size, &lengths) == nullptr ||
        huffman_array(b, CMP_HMLT_CODES, t, size, &codes) == nullptr)
      return refuse(d, CMP_FILE_HUFF_MLT, __LINE__, "table " + std::to_string(t) + " lies outside the file");
    if (huff_build(d->engine, lengths.data(), codes.data(), size, &d->mlt_trees[static_cast<size_t>(t)]) == 0) return 0;
  }
  return 1;
}

int build_rms_tables(CmpDecoder* d) {
  const CmpBlock b = cmp_block(d->engine, d->files[CMP_FILE_HUFF_RMS]);
  const int count = b.has(0, CMP_HRMS_RECORD) ? kvx::get_le32s(b.data + CMP_HUFF_COUNT) : -1;
  if (count < d->regions || count > CMP_MAX_TABLES)
    return refuse(d, CMP_FILE_HUFF_RMS, __LINE__, "fewer power tables than regions, or more than 16");
  d->rms_tables.assign(static_cast<size_t>(count), CmpRmsTable{});
  std::vector<int32_t> lengths;
  std::vector<int32_t> codes;
  for (int t = 0; t < count; ++t) {
    CmpRmsTable& table = d->rms_tables[static_cast<size_t>(t)];
    // Number of entries left after the loader dropped those of length 0. The tree therefore yields
    // positions among the kept entries, and table.values holds the symbol stored for each
    // position.
    table.kept = kvx::get_le32s(b.data + CMP_HRMS_KEPT + 4 * static_cast<size_t>(t));
    const std::string which = "table " + std::to_string(t);
    if (table.kept < 0 || table.kept > INT16_MAX) return refuse(d, CMP_FILE_HUFF_RMS, __LINE__, which + ": bad size");
    if (table.kept == 0 && t < d->regions) return refuse(d, CMP_FILE_HUFF_RMS, __LINE__, which + ": no code");
    if (huffman_array(b, CMP_HRMS_LENGTHS, t, table.kept, &lengths) == nullptr ||
        huffman_array(b, CMP_HRMS_CODES, t, table.kept, &codes) == nullptr ||
        huffman_array(b, CMP_HRMS_VALUES, t, table.kept, &table.values) == nullptr)
      return refuse(d, CMP_FILE_HUFF_RMS, __LINE__, which + " lies outside the file");
    if (huff_build(d->engine, lengths.data(), codes.data(), table.kept, &table.tree) == 0) return 0;
  }
  return 1;
}

// Undoes whatever part of tds_cmp_init was done, so a failed start and an unload end in the same
// state. The loaded files themselves are left alone.
void drop_built(CmpDecoder* d) {
  d->initialised = false;
  d->mlt_trees.clear();
  d->rms_tables.clear();
  d->levels.clear();
  d->noise.clear();
  d->vector_digits.clear();
  d->sequence = nullptr;
}

}  // namespace

// Reaches the engine through the stored pointer, so the decoder must be destroyed before its
// engine.
CmpDecoder::~CmpDecoder() {
  if (loaded) tds_cmp_unload(this, 1);
}

// Loads the descriptor into the INIT segment just long enough to copy its values and file names,
// checks the values, then locates the nine side files for the EXEC segment and leaves their
// loading to tds_cmp_load. A file that cannot be found is reported and gives null.
std::unique_ptr<CmpDecoder> tds_cmp_access(SycProcess* engine, SycTask* task, const char* module, const char* name,
                                           const char* directory) {
  SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, directory, nullptr);
  if (stad == nullptr) {
    SycMsgWhere(task, CMP_SOURCE_INIT, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "Impossible de localiser le descripteur de decompression %s, module %s.\n", name,
           module);
    return nullptr;
  }
  if (SycLoadStad(tds_load_cmp_descriptor, engine, SYC_STAD_INIT, stad, 0) == 0) {
    SycMsgWhere(task, CMP_SOURCE_INIT, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "Impossible de lire le descripteur de decompression %s, module %s.\n", name, module);
    return nullptr;
  }
  // The nothrow form gives null when memory is short, so the failure can be reported and the
  // descriptor unloaded.
  std::unique_ptr<CmpDecoder> d(new (std::nothrow) CmpDecoder);
  if (d == nullptr) {
    SycMsgWhere(task, CMP_SOURCE_INIT, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de decompression %s, module %s.\n",
           name, module);
    SycUnloadStad(engine, 0, nullptr, SYC_STAD_INIT, stad);
    return nullptr;
  }
  d->engine = engine;
  d->task = task;
  d->module = module;
  d->descriptor = stad->path;
  // record points into the loaded descriptor, so what is needed from it has to be copied out
  // before SycUnloadStad below.
  const uint8_t* record = cmp_descriptor_record(engine, stad);
  d->pa = desc16(record, CMP_DESC_PA);
  d->pb = desc16(record, CMP_DESC_PB);
  d->pc = desc16(record, CMP_DESC_PC);
  d->pd = desc16(record, CMP_DESC_PD);
  d->unused = {desc16(record, CMP_DESC_SPARE_1), desc16(record, CMP_DESC_SPARE_2), desc16(record, CMP_DESC_SPARE_3),
               desc16(record, CMP_DESC_SPARE_4)};
  d->regions = desc16(record, CMP_DESC_R);
  d->width = desc16(record, CMP_DESC_W);
  // Integer division: Pa = 16 and Pb = 16000 give 256, and a remainder is dropped.
  d->coefficients = d->pa * d->pb / 1000;
  d->transform = d->pd * d->pc / 1000;
  char names[CMP_FILE_COUNT][CMP_NAME_SLOT];
  for (int f = 0; f < CMP_FILE_COUNT; ++f) {
    std::memcpy(names[f], record + CMP_NAME_SLOT * kRoles[f].slot, CMP_NAME_SLOT);
    // Ends a name that fills its whole slot.
    names[f][CMP_NAME_SLOT - 1] = '\0';
  }
  // Unloaded before the checks, so that the error returns below have no descriptor left to
  // release.
  SycUnloadStad(engine, 0, nullptr, SYC_STAD_INIT, stad);

  if (const char* why = misfit(*d)) {
    SycMsgWhere(task, CMP_SOURCE_INIT, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "Descripteur de decompression %s refuse (%s), module %s.\n", name, why, module);
    return nullptr;
  }
  for (int f = 0; f < CMP_FILE_COUNT; ++f) {
    d->files[f] = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, names[f], directory, nullptr);
    if (d->files[f] == nullptr) {
      SycMsgWhere(task, CMP_SOURCE_INIT, __LINE__);
      SycMsg(engine, SYC_LVL_PERTE,
             "Impossible de localiser les sequences de decompression %s, descripteur %s, module %s.\n", names[f], name,
             module);
      return nullptr;
    }
  }
  d->overlap_length = d->transform / 4;
  return d;
}

// Loads all nine files or none, and does nothing when they are in already. It must succeed before
// tds_cmp_init can.
int tds_cmp_load(CmpDecoder* d) {
  if (d->loaded) return 1;
  for (int f = 0; f < CMP_FILE_COUNT; ++f) {
    // The QVec loaders compare their counts with QMLT's, so they receive its access record; the
    // others take 0.
    const intptr_t user = (f == CMP_FILE_QVEC1 || f == CMP_FILE_QVEC2) ? reinterpret_cast<intptr_t>(d->files[CMP_FILE_QMLT]) : 0;
    if (SycLoadStad(kRoles[f].loader, d->engine, SYC_STAD_EXEC, d->files[f], user) != 0) continue;
    where(d, __LINE__);
    SycMsg(d->engine, SYC_LVL_PERTE, "%s%s\n", kRoles[f].unreadable, d->files[f]->path);
    // A failure at f = 3 unloads files 2, 1 and 0, and loaded stays false.
    for (int g = f - 1; g >= 0; --g) SycUnloadStad(d->engine, 1, nullptr, SYC_STAD_EXEC, d->files[g]);
    return 0;
  }
  d->loaded = true;
  return 1;
}

// Turns the loaded files into the decoder's trees and tables and resets its running state. When a
// file is refused, the partial tables are dropped but the files stay loaded, so the caller has to
// unload them. A call on an initialised decoder returns at once and resets nothing.
int tds_cmp_init(CmpDecoder* d) {
  if (d->initialised) return 1;
  if (!d->loaded) return 0;
  // The order counts: read_noise needs the frame count and bytes found by read_sequence, and the
  // chain stops at the first failure, which has been reported by then.
  if (read_sequence(d) == 0 || read_qmlt(d) == 0 || read_qrms(d) == 0 || read_noise(d) == 0 ||
      build_mlt_trees(d) == 0 || build_rms_tables(d) == 0) {
    drop_built(d);
    return 0;
  }
  try {
    d->vector_digits.assign(static_cast<size_t>(d->max_vector), 0);
  } catch (const std::bad_alloc&) {
    where(d, __LINE__);
    SycMsg(d->engine, SYC_LVL_ATTENTION, "Allocation memoire impossible, ligne %d, fichier %s, taille %d\n", __LINE__,
           CMP_SOURCE_INIT, d->max_vector);
    drop_built(d);
    return 0;
  }
  // Nothing below can fail, so initialised is set only on a complete decoder. Clearing the overlap
  // and the counter gives each fresh start the same state.
  cmp_region_table(d->region_of.data(), d->coefficients, d->regions, d->width);
  d->overlap.fill(0);
  d->noise_counter = 0;
  d->initialised = true;
  return 1;
}

// Files go in the reverse of their loading order. It may be called twice or before a load: with
// loaded false, only the tables are dropped.
void tds_cmp_unload(CmpDecoder* d, int release) {
  if (d->loaded)
    for (int f = CMP_FILE_COUNT - 1; f >= 0; --f) SycUnloadStad(d->engine, release, nullptr, SYC_STAD_EXEC, d->files[f]);
  d->loaded = false;
  drop_built(d);
}

// With k = 256, r = 14 and w = 18, entries 0..17 are 0, 18..35 are 1, 234..251 are 13, and
// 252..255 are -1, in no region. The division needs a nonzero w, which misfit ensures for the
// decoder.
int cmp_region_table(int16_t* table, int k, int r, int w) {
  for (int i = 0; i < k; ++i) table[i] = static_cast<int16_t>(i < r * w ? i / w : -1);
  return r;
}
