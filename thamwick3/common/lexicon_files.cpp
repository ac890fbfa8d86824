// The loaders of the four lexicon files and the check of their structure.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

namespace {

// The parses of the three table files: the block's bytes, false after
// reporting a file that does not give them.
bool parse_total(SycProcess* process, SycStad* stad, std::string* bytes) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return false;
  const auto record = std::make_unique<LexiconModel>();
  const int read = arith_read_model(file, &record->model);
  std::fclose(file);
  if (read != ARITH_MODEL_COUNTS || !arith_model_valid(&record->model)) return bad_content(process, stad, __LINE__);
  arith_build_symbol_table(&record->model, &record->symbols);
  bytes->assign(reinterpret_cast<const char*>(record.get()), sizeof *record);
  return true;
}

bool parse_group_ends(SycProcess* process, SycStad* stad, std::string* bytes) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return false;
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
  bytes->assign(reinterpret_cast<const char*>(block.data()), block.size() * sizeof(int32_t));
  return true;
}

bool parse_group_offsets(SycProcess* process, SycStad* stad, std::string* bytes) {
  FILE* file = open_file(process, stad, "r");
  if (file == nullptr) return false;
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
  bytes->assign(block.begin(), block.end());
  return true;
}

using Parse = bool (*)(SycProcess*, SycStad*, std::string*);

// Loads the block a parse of the record's file gives: one copy that every
// engine of the process maps when this engine may share it (the tag names
// the parse), else a copy of its own.
int load_parsed(SycProcess* process, int segment, SycStad* stad, const char* tag, Parse parse) {
  const SycDerivedMaker make = [&](std::string* bytes) { return parse(process, stad, bytes); };
  return SycStaticDataLoadDerived(process, segment, stad, tag, make,
                                  "EXCEPT: Static memory reservation error for exceptions file %s\n");
}

}  // namespace

int lexicon_load_total(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  return load_parsed(process, segment, stad, "lexicon total", parse_total);
}

int lexicon_load_group_ends(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  return load_parsed(process, segment, stad, "lexicon group ends", parse_group_ends);
}

int lexicon_load_group_offsets(SycProcess* process, int segment, SycStad* stad, intptr_t) {
  return load_parsed(process, segment, stad, "lexicon group offsets", parse_group_offsets);
}

void lexicon_unload(int, SycStad*, SycProcess*) {}
