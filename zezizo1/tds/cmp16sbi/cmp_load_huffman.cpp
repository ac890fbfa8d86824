// Loaders of the two Huffman files: the vector codes of each category (MLT)
// and the power codes of each region (RMS).
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/cmp16sbi/cmp_load_internal.h"
#include "zezizo1/tds/cmp16sbi/cmp_loaders.h"

namespace {

using cmp::BlockBuilder;
using cmp::FileNames;
using cmp::TextFile;

// Both loaders read every table into memory first, check the code lengths, and only then build one
// block: a fixed record of counts and offsets followed by the arrays. A bad file is thus refused
// before any static data is allocated. The MLT loader keeps whole tables of two columns, while the
// RMS loader adds a column of values and drops entries without a code. The columns reach the block
// through append_array, and store_block makes their offsets final.
constexpr FileNames kHuffMlt = {"HuffmanMLT", "Huffman MLT"};
constexpr FileNames kHuffRms = {"HuffmanRMS", "Huffman RMS"};

// One code table as read: its size and its columns (the RMS tables keep
// only the entries whose length is not 0).
struct Table {
  // The entry count given by the file. In an RMS table the columns can be shorter than this once
  // entries are dropped.
  int32_t size = 0;
  std::vector<int32_t> lengths;
  std::vector<int32_t> codes;
  // Filled for RMS tables only.
  std::vector<int32_t> values;
};

enum class Why { kOk, kMissing, kLength };

// Anything but kMissing gets the length text, so callers test for kOk first.
const char* reason(Why why) { return why == Why::kMissing ? "a value is missing" : "a code length outside 0-32"; }

// Reads n values of one column through read.
template <typename Read>
Why read_column(Read read, int n, std::vector<int32_t>* column) {
  for (int i = 0; i < n; ++i) {
    int32_t value = 0;
    if (!read(&value)) return Why::kMissing;
    column->push_back(value);
  }
  return Why::kOk;
}

// Both ends are allowed: 0 marks an entry without a code, and 32 is the longest code.
bool lengths_fit(const std::vector<int32_t>& lengths) {
  for (int32_t length : lengths)
    if (length < 0 || length > CMP_MAX_CODE_LENGTH) return false;
  return true;
}

// Writes an array of i32 at the end of the block and its offset at `at`.
void append_array(BlockBuilder* block, size_t at, const std::vector<int32_t>& values) {
  // An empty column leaves its offset at the 0 the record was created with, which readers take as
  // no table.
  if (values.empty()) return;
  // The offset must be taken before appending, while size() is still the position of the array's
  // first entry.
  block->put_offset(at, block->size());
  for (int32_t v : values) block->append32(v);
}

// The table count of a Huffman file: 0 to 16.
bool read_table_count(TextFile& file, int16_t* count) {
  // A count of 0 is accepted and gives a block holding just the zeroed record. The upper limit
  // keeps the per-table slots inside that record.
  return file.read_short(count) && *count >= 0 && *count <= CMP_MAX_TABLES;
}

}  // namespace

int tds_load_cmp_huffman_mlt(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kHuffMlt, stad->path, __LINE__);
  int16_t count = 0;
  if (!read_table_count(file, &count))
    return cmp::fail_content(engine, kHuffMlt, stad->path, __LINE__, "more than 16 tables, or none counted");
  auto read_real = [&](int32_t* v) {
    double x = 0;
    if (!file.read_double(&x)) return false;
    *v = cmp::trunc32(x);
    return true;
  };
  std::vector<Table> tables(static_cast<size_t>(count));
  for (Table& t : tables) {
    int16_t size = 0;
    if (!file.read_short(&size)) return cmp::fail_content(engine, kHuffMlt, stad->path, __LINE__, reason(Why::kMissing));
    // No columns are read for such a table, so the next number in the file is taken as the size of
    // the following table.
    if (size <= 0) continue;  // an empty table
    t.size = size;
    // The file gives all lengths of a table, then all its codes, not pairs. Each step runs only if
    // the one before it succeeded, so the first failure is the one reported.
    Why why = read_column(read_real, size, &t.lengths);
    if (why == Why::kOk) why = read_column(read_real, size, &t.codes);
    if (why == Why::kOk && !lengths_fit(t.lengths)) why = Why::kLength;
    if (why != Why::kOk) return cmp::fail_content(engine, kHuffMlt, stad->path, __LINE__, reason(why));
  }
  BlockBuilder block(CMP_HMLT_RECORD);
  block.put32(CMP_HUFF_COUNT, count);
  // With tables of 3 and 2 entries, the lengths and codes of the first land at bytes 196 and 208,
  // those of the second at 220 and 228, and the block ends at 236. Slots past the count stay 0.
  for (size_t t = 0; t < tables.size(); ++t) {
    block.put32(CMP_HUFF_SIZES + 4 * t, tables[t].size);
    append_array(&block, CMP_HMLT_LENGTHS + 4 * t, tables[t].lengths);
    append_array(&block, CMP_HMLT_CODES + 4 * t, tables[t].codes);
  }
  return cmp::store_block(engine, segment, stad, block, kHuffMlt, __LINE__);
}

int tds_load_cmp_huffman_rms(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_open(engine, kHuffRms, stad->path, __LINE__);
  int16_t count = 0;
  if (!read_table_count(file, &count))
    return cmp::fail_content(engine, kHuffRms, stad->path, __LINE__, "more than 16 tables, or none counted");
  auto read_real = [&](int32_t* v) {
    float x = 0;
    if (!file.read_float(&x)) return false;
    *v = cmp::trunc32(x);
    return true;
  };
  // The values column is read with "%d", so a number written with a decimal point breaks the
  // reading of that column.
  auto read_whole = [&](int32_t* v) { return file.read_int(v); };
  std::vector<Table> tables(static_cast<size_t>(count));
  for (Table& t : tables) {
    int16_t size = 0;
    if (!file.read_short(&size)) return cmp::fail_content(engine, kHuffRms, stad->path, __LINE__, reason(Why::kMissing));
    if (size <= 0) continue;
    t.size = size;
    Table read;
    Why why = read_column(read_real, size, &read.lengths);
    if (why == Why::kOk) why = read_column(read_real, size, &read.codes);
    if (why == Why::kOk) why = read_column(read_whole, size, &read.values);
    // Lengths are checked before entries are dropped, so a negative length refuses the file
    // instead of being filtered out.
    if (why == Why::kOk && !lengths_fit(read.lengths)) why = Why::kLength;
    if (why != Why::kOk) return cmp::fail_content(engine, kHuffRms, stad->path, __LINE__, reason(why));
    // Entries of length 0 have no code: dropped, the others keep their order.
    for (size_t i = 0; i < read.lengths.size(); ++i) {
      // Lengths 2, 0, 3 with values 10, 11, 12 become lengths 2, 3 with values 10, 12. The three
      // columns are filtered together, so index i still names one entry in all of them.
      if (read.lengths[i] == 0) continue;
      t.lengths.push_back(read.lengths[i]);
      t.codes.push_back(read.codes[i]);
      t.values.push_back(read.values[i]);
    }
  }
  BlockBuilder block(CMP_HRMS_RECORD);
  block.put32(CMP_HUFF_COUNT, count);
  for (size_t t = 0; t < tables.size(); ++t) {
    block.put32(CMP_HUFF_SIZES + 4 * t, tables[t].size);
    // The arrays hold this many entries, not the size stored above: in the example of three
    // entries with one dropped, size is 3 and kept is 2. Readers must bound their index by kept.
    block.put32(CMP_HRMS_KEPT + 4 * t, static_cast<int32_t>(tables[t].lengths.size()));
    append_array(&block, CMP_HRMS_LENGTHS + 4 * t, tables[t].lengths);
    append_array(&block, CMP_HRMS_CODES + 4 * t, tables[t].codes);
    append_array(&block, CMP_HRMS_VALUES + 4 * t, tables[t].values);
  }
  return cmp::store_block(engine, segment, stad, block, kHuffRms, __LINE__);
}
