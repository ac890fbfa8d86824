// Loaders of the category sequence, the vector quantiser (QMLT and the two
// QVec files), the power levels (QRms), the noise levels and the QNF table.
#include <cmath>
#include <string>

#include "base/byteio.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/cmp16sbi/cmp_load_internal.h"
#include "zezizo1/tds/cmp16sbi/cmp_loaders.h"

namespace {

using cmp::BlockBuilder;
using cmp::FileNames;
using cmp::TextFile;

// Each loader checks the count at the head of its text file, converts the values to 16-bit or byte
// form in a BlockBuilder, and hands the block to store_block. The two QVec loaders depend on
// another file: they find the loaded QMLT block through their user argument and fill in fields
// that tds_load_cmp_qmlt leaves at 0. QMLT must therefore be loaded before either of them. Reals
// are scaled to fixed point and truncated, saturating at the 16-bit limits.
constexpr FileNames kSequence = {"sequence", "sequence"};
constexpr FileNames kQmlt = {"QMLT", "QMLT"};
// Shared by both QVec files; the open and content messages say QEXP, the memory message QVec.
constexpr FileNames kQvec = {"QEXP", "QVec"};
constexpr FileNames kQrms = {"QRMS", "QRms"};
constexpr FileNames kNoise = {"NOISE", "noise"};
constexpr FileNames kQnf = {"QNF", "QNF"};

// 1.5 becomes 12288. Centroids of 4.0 and more saturate at 32767.
constexpr double kCentroidScale = 8192.0;  // Q13
// Scaling by 32767 rather than 32768 lets a level of 1.0 fit in 16 bits.
constexpr double kNoiseScale = 32767.0;    // Q15

int missing(SycProcess* engine, const FileNames& names, const SycStad* stad, int line) {
  return cmp::fail_content(engine, names, stad->path, line, "a value is missing");
}

// A count read as "%hd" that must lie within [0, max].
bool read_count(TextFile& file, int max, int16_t* count) { return file.read_short(count) && *count >= 0 && *count <= max; }

// The QMLT block a QVec file completes: writable, with its record count.
uint8_t* qmlt_block(SycProcess* engine, intptr_t user, int16_t* count) {
  // The user argument carries the address of the QMLT file's SycStad. If that record is not loaded
  // the result is null and count is left untouched.
  const auto* qmlt = reinterpret_cast<const SycStad*>(user);
  if (qmlt == nullptr || qmlt->state != SYC_STAD_LOADED) return nullptr;
  auto* start = static_cast<uint8_t*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, qmlt->handle));
  if (start == nullptr) return nullptr;
  uint8_t* data = start + CMP_BLOCK_HEADER;
  *count = kvx::get_le16s(data + CMP_QMLT_COUNT);
  return data;
}

// One of the two QVec files: the count of the QMLT file, then `fields`
// values per record, written into the QMLT records at `places`.
int load_qvec(SycProcess* engine, int segment, SycStad* stad, intptr_t user, int fields, const size_t* places) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kQvec, stad->path, __LINE__);
  int16_t records = 0;
  uint8_t* qmlt = qmlt_block(engine, user, &records);
  if (qmlt == nullptr) return cmp::fail_content(engine, kQvec, stad->path, __LINE__, "no QMLT table to complete");
  int16_t count = 0;
  // Equality with the QMLT count also bounds the loop below, so each write stays within the
  // records that block really has.
  if (!file.read_short(&count) || count != records) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Incoherence lecture NbQMlt dans <%s>, ligne %d, fichier %s\n", stad->path,
           __LINE__, CMP_SOURCE_INIT);
    return 0;
  }
  BlockBuilder block(CMP_LIST_VALUES);
  block.put16(CMP_LIST_COUNT, count);
  for (int r = 0; r < count; ++r) {
    for (int f = 0; f < fields; ++f) {
      int16_t value = 0;
      if (!file.read_short(&value)) return missing(engine, kQvec, stad, __LINE__);
      if (value < 0) return cmp::fail_content(engine, kQvec, stad->path, __LINE__, "a negative size");
      block.append16(value);
      // Each value goes both into this file's own block and into the QMLT record. For r = 1 and
      // the place CMP_QMLT_VECTORS, the target is byte 4 + 72 + 66 = 142 of the QMLT data.
      kvx::put_le16(qmlt + CMP_QMLT_RECORDS + CMP_QMLT_RECORD * static_cast<size_t>(r) + places[f],
                    static_cast<uint16_t>(value));
    }
  }
  return cmp::store_block(engine, segment, stad, block, kQvec, __LINE__);
}

}  // namespace

int tds_load_cmp_seq(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kSequence, stad->path, __LINE__);
  // Frame count, bytes per frame and three further header values, stored in the order read.
  int16_t head[5] = {};
  for (int16_t& value : head)
    if (!file.read_short(&value)) return missing(engine, kSequence, stad, __LINE__);
  const int16_t frames = head[0];
  const int16_t bytes = head[1];
  if (frames < 0 || bytes < 0)
    return cmp::fail_content(engine, kSequence, stad->path, __LINE__, "a negative frame count or frame size");
  // The five header values fill 10 of these 12 bytes; the last two stay 0.
  BlockBuilder block(CMP_SEQ_DATA);
  for (int i = 0; i < 5; ++i) block.put16(CMP_SEQ_FRAMES + 2 * static_cast<size_t>(i), head[i]);
  // At most 32767 x 32767 = 1073676289, which fits even a 32-bit long. With no frames the block is
  // the header alone.
  const long total = static_cast<long>(frames) * bytes;
  for (long i = 0; i < total; ++i) {
    int16_t value = 0;
    if (!file.read_short(&value)) return missing(engine, kSequence, stad, __LINE__);
    // The file writes each byte as a number, and only its low 8 bits are kept.
    block.append8(value);
  }
  return cmp::store_block(engine, segment, stad, block, kSequence, __LINE__);
}

int tds_load_cmp_qmlt(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kQmlt, stad->path, __LINE__);
  int16_t records = 0;
  if (!read_count(file, CMP_MAX_CATEGORIES, &records))
    return cmp::fail_content(engine, kQmlt, stad->path, __LINE__, "more records than categories, or none counted");
  BlockBuilder block(CMP_QMLT_RECORDS + CMP_QMLT_RECORD * static_cast<size_t>(records));
  block.put16(CMP_QMLT_COUNT, records);
  for (int r = 0; r < records; ++r) {
    const size_t at = CMP_QMLT_RECORDS + CMP_QMLT_RECORD * static_cast<size_t>(r);
    int16_t d = 0;
    if (!file.read_short(&d)) return missing(engine, kQmlt, stad, __LINE__);
    // The centroid array ends where the count field begins: a 33rd centroid would land on byte 64
    // of the record and overwrite d.
    if (d > CMP_MAX_CENTROIDS) return cmp::fail_text(engine, __LINE__, "impossible number centroid is more");
    if (d < 0) return cmp::fail_content(engine, kQmlt, stad->path, __LINE__, "a negative centroid count");
    // The vector count, dimension and first-QVec fields of the record are not set here; they stay
    // 0 until the QVec files are loaded.
    block.put16(at + CMP_QMLT_D, d);
    for (int k = 0; k < d; ++k) {
      double value = 0;
      if (!file.read_double(&value)) return missing(engine, kQmlt, stad, __LINE__);
      block.put16(at + 2 * static_cast<size_t>(k), cmp::trunc16(value * kCentroidScale));
    }
    // Each record carries d - 1 more numbers that are not kept. They still have to be read, or the
    // next record's centroid count would be taken from the middle of them. With d of 0 or 1 there
    // are none.
    for (int k = 1; k < d; ++k) {
      double dropped = 0;
      if (!file.read_double(&dropped)) return missing(engine, kQmlt, stad, __LINE__);
    }
  }
  return cmp::store_block(engine, segment, stad, block, kQmlt, __LINE__);
}

int tds_load_cmp_qvec1(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  static constexpr size_t kPlaces[] = {CMP_QMLT_QVEC1};
  return load_qvec(engine, segment, stad, user, 1, kPlaces);
}

int tds_load_cmp_qvec2(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  // This is the order of the two values in the file, dimension first, although the record holds
  // them the other way round at bytes 68 and 66. The array length must match the field count
  // passed to load_qvec.
  static constexpr size_t kPlaces[] = {CMP_QMLT_DIMENSION, CMP_QMLT_VECTORS};
  return load_qvec(engine, segment, stad, user, 2, kPlaces);
}

int tds_load_cmp_qrms(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kQrms, stad->path, __LINE__);
  int16_t count = 0;
  if (!read_count(file, CMP_MAX_LEVELS, &count))
    return cmp::fail_content(engine, kQrms, stad->path, __LINE__, "more than 32 levels, or none counted");
  // The block has its full fixed size whatever the count, so levels past the count read as 0.
  BlockBuilder block(CMP_QRMS_SIZE);
  block.put16(CMP_QRMS_COUNT, count);
  for (int i = 0; i < count; ++i) {
    double db = 0;
    if (!file.read_double(&db)) return missing(engine, kQrms, stad, __LINE__);
    // Turns decibels into an amplitude with two fraction bits: 0 dB gives 4 and 20 dB gives 10 x 4
    // = 40. Levels above about 78.3 dB saturate at 32767, and those below about -12 dB truncate to
    // 0.
    block.put16(2 * static_cast<size_t>(i), cmp::trunc16(std::pow(10.0, db / 20.0) * 4.0));
  }
  return cmp::store_block(engine, segment, stad, block, kQrms, __LINE__);
}

int tds_load_cmp_noise(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kNoise, stad->path, __LINE__);
  int16_t count = 0;
  // A 16-bit count cannot exceed 32767, so this refuses just a negative or unreadable one.
  if (!read_count(file, 32767, &count)) return cmp::fail_content(engine, kNoise, stad->path, __LINE__, "bad count");
  BlockBuilder block(CMP_LIST_VALUES);
  block.put16(CMP_LIST_COUNT, count);
  for (int i = 0; i < count; ++i) {
    double level = 0;
    if (!file.read_double(&level)) return missing(engine, kNoise, stad, __LINE__);
    // 0.5 gives 16383.5, truncated to 16383.
    block.append16(cmp::trunc16(level * kNoiseScale));
  }
  return cmp::store_block(engine, segment, stad, block, kNoise, __LINE__);
}

int tds_load_cmp_qnf(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kQnf, stad->path, __LINE__);
  int32_t count = 0;
  if (!file.read_int(&count) || count < 0)
    return cmp::fail_content(engine, kQnf, stad->path, __LINE__, "bad count");
  BlockBuilder block(CMP_LIST_VALUES);
  // The count takes all four bytes here, whereas the QVec and noise blocks store 16 bits followed
  // by a zero. A reader has to fetch it as 32 bits.
  block.put32(CMP_LIST_COUNT, count);
  for (int32_t i = 0; i < count; ++i) {
    float value = 0;
    if (!file.read_float(&value)) return missing(engine, kQnf, stad, __LINE__);
    // Values are appended as they are read, so a count larger than the file ends at the first
    // missing value instead of reserving its full size up front. There is no scaling: 2.9 is
    // stored as 2.
    block.append16(cmp::trunc16(value));
  }
  return cmp::store_block(engine, segment, stad, block, kQnf, __LINE__);
}
