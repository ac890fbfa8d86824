// The number reader, block builder and reports of the codec's loaders, and
// the reading of loaded blocks.
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/byteio.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/cmp16sbi/cmp_load_internal.h"

namespace cmp {

namespace {

// Text loaders read values through TextFile, convert reals with the truncations, and collect the
// result in a BlockBuilder. store_block then copies that block into static data behind its header
// and turns its internal offsets into segment offsets. cmp_block and CmpBlock::at_offset go the
// other way, from a loaded record to checked pointers. The fail functions report and return 0, so
// a loader can return their result directly.
template <typename T>
T trunc_to(double value) {
  // NaN compares false with both limits, so without this test it would reach the cast, which is
  // undefined for it. The limit tests do the same for values out of range: for 16 bits, 40000.0
  // gives 32767, while -1.9 is cast to -1.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

constexpr const char* kWhere = "error in file %s line %d\n";

}  // namespace

// A failed open leaves m_file null; the read methods then return false.
TextFile::TextFile(const char* path) : m_file(std::fopen(path, "re")) {}

TextFile::~TextFile() {
  if (m_file != nullptr) std::fclose(m_file);
}

// The conversion stops at the first character that does not belong to the number. From "1.5" this
// takes 1, and a following read_short fails on ".5", so columns of reals need read_double or
// read_float.
bool TextFile::read_short(int16_t* value) { return m_file != nullptr && std::fscanf(m_file, "%hd", value) == 1; }
bool TextFile::read_int(int32_t* value) { return m_file != nullptr && std::fscanf(m_file, "%d", value) == 1; }
bool TextFile::read_double(double* value) { return m_file != nullptr && std::fscanf(m_file, "%lf", value) == 1; }
bool TextFile::read_float(float* value) { return m_file != nullptr && std::fscanf(m_file, "%f", value) == 1; }

bool TextFile::read_word(std::string* word, size_t max) {
  word->clear();
  if (m_file == nullptr) return false;
  int c;
  while ((c = std::fgetc(m_file)) != EOF && std::isspace(c)) {
  }
  while (c != EOF && !std::isspace(c)) {
    // A word of exactly max characters is accepted; one more character fails the read, leaving the
    // first max characters in word.
    if (word->size() == max) return false;
    word->push_back(static_cast<char>(c));
    c = std::fgetc(m_file);
  }
  return !word->empty();
}

int16_t trunc16(double value) { return trunc_to<int16_t>(value); }
int32_t trunc32(double value) { return trunc_to<int32_t>(value); }

void BlockBuilder::put16(size_t at, int32_t value) { kvx::put_le16(&m_bytes[at], static_cast<uint16_t>(value)); }
void BlockBuilder::put32(size_t at, int32_t value) { kvx::put_le32(&m_bytes[at], static_cast<uint32_t>(value)); }

void BlockBuilder::append16(int32_t value) {
  m_bytes.resize(m_bytes.size() + 2);
  put16(m_bytes.size() - 2, value);
}

void BlockBuilder::append32(int32_t value) {
  m_bytes.resize(m_bytes.size() + 4);
  put32(m_bytes.size() - 4, value);
}

// The target is stored relative to the block's first byte, and its place is remembered so that
// store_block can add the base once the block's position is known.
void BlockBuilder::put_offset(size_t at, size_t target) {
  put32(at, static_cast<int32_t>(target));
  m_offsets.push_back(at);
}

int16_t BlockBuilder::get16(size_t at) const { return kvx::get_le16s(&m_bytes[at]); }

int fail_text(SycProcess* engine, int line, const std::string& text) {
  SycMsg(engine, SYC_LVL_ATTENTION, kWhere, CMP_SOURCE_INIT, line);
  SycMsg(engine, SYC_LVL_ATTENTION, "%s\n", text.c_str());
  return 0;
}

int fail_open(SycProcess* engine, const FileNames& names, const char* path, int line) {
  return fail_text(engine, line, std::string(" ") + names.open + " file open " + path + " impossible");
}

int fail_memory(SycProcess* engine, const FileNames& names, int line) {
  return fail_text(engine, line, std::string("impossible memory allocation for ") + names.memory);
}

int fail_content(SycProcess* engine, const FileNames& names, const char* path, int line, const std::string& reason) {
  return fail_text(engine, line, std::string(" ") + names.open + " file " + path + ": " + reason);
}

int store_block(SycProcess* engine, int segment, SycStad* stad, const BlockBuilder& block, const FileNames& names,
                int line) {
  const int32_t offset = SycStaticDataMalloc(engine, segment, CMP_BLOCK_HEADER + block.size());
  auto* out = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  if (out == nullptr) return fail_memory(engine, names, line);
  kvx::put_le32(out, static_cast<uint32_t>(block.size()));
  kvx::put_le32(out + 4, 0);
  uint8_t* data = out + CMP_BLOCK_HEADER;
  if (block.size() > 0) std::memcpy(data, block.bytes().data(), block.size());
  const int32_t base = offset + static_cast<int32_t>(CMP_BLOCK_HEADER);
  // For example, an array at byte 196 of a block allocated at offset 1000 has base 1008, so its
  // stored offset becomes 1204. at_offset subtracts the same base to get back to 196.
  for (size_t at : block.offsets())
    kvx::put_le32(data + at, static_cast<uint32_t>(kvx::get_le32s(data + at) + base));
  // The record is changed only after the whole block is written, so a failed allocation leaves its
  // handle and state as they were.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

}  // namespace cmp

const uint8_t* CmpBlock::at_offset(int32_t offset, size_t count, size_t entry) const {
  if (data == nullptr || offset < base_offset) return nullptr;
  const auto at = static_cast<size_t>(offset - base_offset);
  // Dividing before multiplying keeps count * entry from overflowing when the stored count is
  // huge. An entry size of 0 is divided as 1 to avoid a division by zero.
  if (count > size / (entry == 0 ? 1 : entry) || !has(at, count * entry)) return nullptr;
  return data + at;
}

CmpBlock cmp_block(SycProcess* engine, const SycStad* stad) {
  CmpBlock block;
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return block;
  // The lookup uses the execution segment whatever segment store_block was given, so side files
  // must be loaded into that one.
  const auto* start = static_cast<const uint8_t*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, stad->handle));
  if (start == nullptr) return block;
  block.data = start + CMP_BLOCK_HEADER;
  block.size = kvx::get_le32(start);
  block.base_offset = stad->handle + static_cast<int32_t>(CMP_BLOCK_HEADER);
  return block;
}

// Unlike a side-file block, the descriptor has no 8-byte header: the handle points straight at the
// first file name.
const uint8_t* cmp_descriptor_record(SycProcess* engine, const SycStad* stad) {
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return nullptr;
  return static_cast<const uint8_t*>(SycStaticDataAddr(engine, SYC_STAD_INIT, stad->handle));
}
