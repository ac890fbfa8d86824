// The grammatical lexicon: its loader, its access from the module and the
// binary search over its records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byteio.h"
#include "base/paths.h"
#include "cariotta/gramm/bgra.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"

namespace {

constexpr const char* kSource = "cariotta/gramm/bgra_lexicon";
constexpr const char* kDefaultName = "lexico";
constexpr const char* kDefaultDir = "/usr/local/lib/synth/cariotta/gramm";
constexpr int kHeader = 8;  // record count and record length

// Returns the loader's failure value, so that callers can report and leave in one statement. The
// reason is itself a format string, filled with the path.
int load_failed(SycProcess* engine, int line, const char* reason, const char* path) {
  SycMsg(engine, SYC_LVL_ATTENTION, "Error in file %s line %d\n", kSource, line);
  SycMsg(engine, SYC_LVL_ATTENTION, reason, path);
  return 0;
}

// The length of the file's first line with its newline, read with a 64-byte
// limit; 0 when the file has no whole first line within it.
int first_record_length(FILE* file) {
  char line[BGRA_RECORD_MAX + 1];
  // fgets stores at most 63 characters here, so a longer first line arrives without its newline
  // and gives 0. Two characters are the least: one for the word and the newline.
  if (std::fgets(line, sizeof line, file) == nullptr) return 0;
  const size_t n = std::strlen(line);
  return n >= 2 && line[n - 1] == '\n' ? static_cast<int>(n) : 0;
}

}  // namespace

int bgra_load_lexicon(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // Marked failed at the start, so that every early return leaves the access record in that state;
  // only the end of the function sets it to loaded.
  stad->state = SYC_STAD_FAILED;
  FILE* file = std::fopen(stad->path, "rb");
  if (file == nullptr) return load_failed(engine, __LINE__, "Lexique file open %s impossible\n", stad->path);
  const int length = first_record_length(file);
  const long size = file_size(fileno(file));
  // The first line sets the record length, and the size must be a multiple of it: 200 bytes fit
  // records of 20, while 205 are refused. The upper limit keeps the size plus header within
  // int32_t.
  if (length == 0 || size <= 0 || size % length != 0 || size > INT32_MAX / 2) {
    std::fclose(file);
    return load_failed(engine, __LINE__, "Lexique file %s: records of unequal length\n", stad->path);
  }
  const int32_t offset = SycStaticDataMalloc(engine, segment, static_cast<size_t>(size) + kHeader);
  auto* image = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  if (image == nullptr) {
    std::fclose(file);
    return load_failed(engine, __LINE__, "Impossible memory allocation for lexique\n", stad->path);
  }
  // The stored count is one more than the number of records, 11 for 200 bytes at 20 each;
  // lexico_search and bgra_lexicon_view rely on this.
  kvx::put_le32(image, static_cast<uint32_t>(size / length + 1));
  kvx::put_le32(image + 4, static_cast<uint32_t>(length));
  // Measuring the first line moved the file position, so reading has to start again from the top.
  std::rewind(file);
  const size_t read = std::fread(image + kHeader, 1, static_cast<size_t>(size), file);
  std::fclose(file);
  // A short read gives the block back before failing, and the handle has not been set by then.
  if (read != static_cast<size_t>(size)) {
    SycStaticDataFree(engine, segment, offset);
    return load_failed(engine, __LINE__, "Lexique file open %s impossible\n", stad->path);
  }
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Resets the two fields that bgra_lexicon_view tests, so a later view of this access record is
// refused.
void bgra_unload_lexicon(int /*segment*/, SycStad* stad, SycProcess* /*engine*/) {
  stad->handle = 0;
  stad->state = SYC_STAD_NOT_LOADED;
}

// Takes neither count nor length from the image on trust, since the search computes addresses from
// both. The output is written only after every check has passed.
bool bgra_lexicon_view(SycProcess* engine, const SycStad* stad, BgraLexicon* out) {
  if (stad == nullptr || stad->state != SYC_STAD_LOADED || stad->handle == 0) return false;
  const SycStadView view = SycStaticDataView(engine, SYC_STAD_EXEC, stad);
  const uint8_t* head = view.span(stad->handle, kHeader);
  if (head == nullptr) return false;
  const uint32_t count = kvx::get_le32(head);
  const uint32_t length = kvx::get_le32(head + 4);
  // The length limit also protects the key buffer in lexico_lookup, which holds BGRA_RECORD_MAX
  // characters and a NUL. The division keeps count times length within int32_t.
  if (count < 1 || length < 2 || length > BGRA_RECORD_MAX || count > INT32_MAX / length) return false;
  const uint64_t bytes = static_cast<uint64_t>(count - 1) * length;
  // A count of 1 means no records; no empty span is requested then, and the pointer just follows
  // the header.
  const uint8_t* records = bytes > 0 ? view.span(static_cast<int64_t>(stad->handle) + kHeader, bytes) : head + kHeader;
  if (records == nullptr) return false;
  out->records = reinterpret_cast<const char*>(records);
  out->count = static_cast<int32_t>(count);
  out->length = static_cast<int32_t>(length);
  return true;
}

// Resolves the name, finds the file, loads it and checks the image, in that order. Each failure
// has its own message and returns null, and out is filled only on success.
SycStad* bgra_open_lexicon(SycProcess* engine, const char* source, BgraLexicon* out) {
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", module_short_name(engine, BGRA_DESCRIPTOR));
  SycMsg(engine, SYC_LVL_TRACE, "%s", "\tgrammatical lexicon:\t");
  const char* value = rsrc_get(engine, nullptr, "Syc", "Cariotta", "Gramm", "Lexicon", nullptr);
  // A missing or empty resource value falls back to the default name.
  const std::string name = value != nullptr && value[0] != '\0' ? value : kDefaultName;
  const std::string fallback = kvx::data_path(kDefaultDir);
  SycStad* stad = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), ".", fallback.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n%s (%d): cannot find \"%s\" (grammatical lexicon)\n", source, __LINE__,
           name.c_str());
    return nullptr;
  }
  SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  if (SycLoadStad(bgra_load_lexicon, engine, SYC_STAD_EXEC, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): cannot load grammatical lexicon from \"%s\"\n", source, __LINE__,
           name.c_str());
    return nullptr;
  }
  if (!bgra_lexicon_view(engine, stad, out)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): no grammatical lexicon loaded into static data\n", source, __LINE__);
    // The load succeeded but the image did not pass the check, so it is unloaded before returning.
    SycUnloadStad(engine, 1, bgra_unload_lexicon, SYC_STAD_EXEC, stad);
    return nullptr;
  }
  return stad;
}

namespace {

// Record i's word (up to its first blank) into out; the rest after the
// blank in *rest.
void record_word(const BgraLexicon& lexicon, int i, char* out, const char** rest) {
  const char* record = lexicon.records + static_cast<ptrdiff_t>(i) * lexicon.length;
  // Copies at most the record length plus a NUL, so out needs one byte more than that.
  int n = 0;
  while (n < lexicon.length && record[n] != ' ' && record[n] != '\n' && record[n] != '\0') {
    out[n] = record[n];
    ++n;
  }
  out[n] = '\0';
  *rest = record + n;
}

// The decimal number after a record's word (within the record).
int32_t record_bits(const BgraLexicon& lexicon, int i, const char* rest) {
  const char* end = lexicon.records + static_cast<ptrdiff_t>(i + 1) * lexicon.length;
  int32_t bits = 0;
  const char* p = rest;
  while (p < end && *p == ' ') ++p;
  // The bound stops after nine digits at most, so the value stays within int32_t.
  for (; p < end && *p >= '0' && *p <= '9' && bits < 100000000; ++p) bits = bits * 10 + (*p - '0');
  return bits;
}

// strcmp of a word against record i's word, read in place.
int compare_with_record(const BgraLexicon& lexicon, int i, const char* word) {
  const char* record = lexicon.records + static_cast<ptrdiff_t>(i) * lexicon.length;
  int n = 0;
  // Bytes are compared unsigned, as strcmp does, to match the sort order of the file. If the word
  // ends first, its NUL differs from the record's character and returns -1, so nothing past the
  // end of the word is read.
  for (; n < lexicon.length && record[n] != ' ' && record[n] != '\n' && record[n] != '\0'; ++n) {
    const auto w = static_cast<unsigned char>(word[n]);
    const auto k = static_cast<unsigned char>(record[n]);
    if (w != k) return w < k ? -1 : 1;
  }
  return word[n] == '\0' ? 0 : 1;
}

}  // namespace

// Binary search with both bounds exclusive: low starts at -1 and high at the count, one past the
// last record. It needs the records sorted by strcmp. A lexicon without records loaded gives -1,
// and so 0 from lexico_lookup.
int lexico_search(const BgraLexicon& lexicon, const char* word) {
  if (lexicon.records == nullptr) return -1;
  int low = -1;
  int high = lexicon.count;
  for (;;) {
    const int probe = (low + high) / 2;
    // Index count - 1 holds no record, so reaching it means the word sorts after the last one.
    // With three records (count 4) the probes are 1, 2 and then 3, which ends the search. A gap
    // below 2 means nothing is left between the bounds.
    if (probe >= lexicon.count - 1 || high - low < 2) return -1;
    const int order = compare_with_record(lexicon, probe, word);
    if (order == 0) return probe;
    if (order > 0) {
      low = probe;
    } else {
      high = probe;
    }
  }
}

int32_t lexico_lookup(const BgraLexicon& lexicon, const char* word) {
  const int i = lexico_search(lexicon, word);
  if (i < 0) return 0;
  char key[BGRA_RECORD_MAX + 1];
  const char* rest = nullptr;
  // The key is not used again; the call serves to find where the number begins.
  record_word(lexicon, i, key, &rest);
  return record_bits(lexicon, i, rest);
}
