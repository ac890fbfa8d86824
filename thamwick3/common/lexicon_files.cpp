// The loaders of the four lexicon files and the check of their structure.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "global/syc/sycdata_share.h"
#include "thamwick3/common/lexicon.h"

namespace {

constexpr int32_t kMaxGroups = LEXICON_MAX_ENTRY;  // a key is shorter than its entry

int failed(SycProcess* process, SycStad* stad, const char* format) {
  SycMsg(process, SYC_LVL_ATTENTION, format, stad->path);
  stad->state = SYC_STAD_FAILED;
  return 0;
}

int bad_content(SycProcess* process, SycStad* stad, int line) {
  SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): %s is not a valid lexicon file\n", LEXICON_SOURCE, line, stad->path);
  stad->state = SYC_STAD_FAILED;
  return 0;
}

// Reserves a block of static data and stores the bytes in it.
int store(SycProcess* process, int segment, SycStad* stad, const void* bytes, size_t size) {
  const int32_t offset = SycStaticDataMalloc(process, segment, size > 0 ? size : 1);
  void* block = SycStaticDataAddr(process, segment, offset);
  if (block == nullptr) return failed(process, stad, "EXCEPT: Static memory reservation error for exceptions file %s\n");
  std::memcpy(block, bytes, size);
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Reads every decimal number of a text file; false when something else is
// met or a number does not fit 32 bits.
bool read_numbers(FILE* file, std::vector<long>* numbers) {
  for (;;) {
    long value = 0;
    const int got = std::fscanf(file, "%ld", &value);
    if (got == EOF) return true;
    if (got != 1 || value < INT32_MIN || value > INT32_MAX) return false;
    numbers->push_back(value);
  }
}

// Opens the record's file, reporting a failure.
FILE* open_file(SycProcess* process, SycStad* stad, const char* mode) {
  FILE* file = std::fopen(stad->path, mode);
  if (file == nullptr) failed(process, stad, "EXCEPT: Error opening file %s\n");
  return file;
}

std::vector<uint8_t> with_count(uint32_t count, const void* bytes, size_t size) {
  std::vector<uint8_t> out(4 + size);
  std::memcpy(out.data(), &count, 4);
  if (size > 0) std::memcpy(out.data() + 4, bytes, size);
  return out;
}

}  // namespace

int lexicon_load_range(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  FILE* file = open_file(process, stad, "rb");
  if (file == nullptr) return 0;
  // The entries are only read: every engine of the process that loads them
  // maps one shared copy (the byte count, then the file's bytes).
  struct stat st {};
  if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= INT32_MAX / 2) {
    const uint32_t count = static_cast<uint32_t>(st.st_size);
    const int32_t shared =
        SycStaticDataShareFile(process, segment, fileno(file), &count, sizeof count, static_cast<size_t>(st.st_size));
    if (shared != 0) {
      std::fclose(file);
      stad->handle = shared;
      stad->state = SYC_STAD_LOADED;
      return 1;
    }
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (read_error || bytes.size() > INT32_MAX / 2) return bad_content(process, stad, __LINE__);
  const std::vector<uint8_t> block = with_count(static_cast<uint32_t>(bytes.size()), bytes.data(), bytes.size());
  return store(process, segment, stad, block.data(), block.size());
}

int lexicon_load_total(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return 0;
  const auto record = std::make_unique<LexiconModel>();
  const int read = arith_read_model(file, &record->model);
  std::fclose(file);
  if (read != ARITH_MODEL_COUNTS || !arith_model_valid(&record->model)) return bad_content(process, stad, __LINE__);
  arith_build_symbol_table(&record->model, &record->symbols);
  return store(process, segment, stad, record.get(), sizeof *record);
}

int lexicon_load_group_ends(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return 0;
  std::vector<long> numbers;
  const bool ok = read_numbers(file, &numbers);
  std::fclose(file);
  if (!ok || numbers.empty() || numbers[0] < 0 || numbers[0] > kMaxGroups ||
      numbers.size() < static_cast<size_t>(numbers[0]) + 2) {
    return bad_content(process, stad, __LINE__);
  }
  const auto n = static_cast<int32_t>(numbers[0]);
  std::vector<int32_t> block(static_cast<size_t>(n) + 2);
  block[0] = n;
  for (int32_t k = 0; k <= n; ++k) {
    const long count = numbers[static_cast<size_t>(k) + 1];
    if (count < 0) return bad_content(process, stad, __LINE__);
    block[static_cast<size_t>(k) + 1] = count == 0 ? -1 : static_cast<int32_t>(count);
  }
  return store(process, segment, stad, block.data(), block.size() * sizeof(int32_t));
}

int lexicon_load_group_offsets(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return 0;
  std::vector<long> numbers;
  const bool ok = read_numbers(file, &numbers);
  std::fclose(file);
  if (!ok) return bad_content(process, stad, __LINE__);
  std::vector<int32_t> offsets;
  for (long value : numbers) {
    if (value < 0) return bad_content(process, stad, __LINE__);
    offsets.push_back(static_cast<int32_t>(value));
  }
  const std::vector<uint8_t> block =
      with_count(static_cast<uint32_t>(offsets.size()), offsets.data(), offsets.size() * sizeof(int32_t));
  return store(process, segment, stad, block.data(), block.size());
}

void lexicon_unload(int, SycStad*, SycProcess*) {}
