// The loaders of volgrin's data files (volgrin_data.h). Each reads its file
// as its format says into a zeroed block of static-data segment 0, records
// the block's offset in the file's access record and in VolgrinGlobals, and
// marks the record loaded. Every count, offset and length the file gives is
// checked against the block before it is used: a file beyond its limits
// fails its load with a message that names it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "volgrin/volgrin_data.h"

namespace {

// Parses the data files into static-data blocks that later code reaches by offset. Each loader
// gets a VolgrinLoad through its user argument: the selector says which table to make, and the
// globals record carries results from one load to the next. That makes the order matter: f1 comes
// before its class index, an inflexion table before its index, type slot 0 before the other slots,
// and the first transfer file before the second. The helpers on top open and read files, cut
// lines, pick out numbers and set the outcome in the access record.
constexpr char kVerticalLine = '\xB3';  // cp866 box drawing: one line
constexpr char kDoubleLine = '\xBA';    // two lines

// Held in a unique_ptr, it closes the file on every return path of a loader; unique_ptr does not
// call it for a null pointer, so a failed open needs no special case.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File open_file(const SycStad* stad) { return File(std::fopen(stad->path, "rb")); }

// The user value is the address of a VolgrinLoad owned by the caller, so the reference must not be
// kept after the loader returns.
const VolgrinLoad& load_of(intptr_t user) { return *reinterpret_cast<const VolgrinLoad*>(user); }

// A zeroed block of segment 0; its offset (0 when it cannot be had).
int32_t new_block(SycProcess* engine, size_t size) { return SycStaticDataCalloc(engine, VOLGRIN_DATA_SEGMENT, 1, size); }

uint8_t* bytes_at(SycProcess* engine, int32_t offset) { return static_cast<uint8_t*>(volgrin_block(engine, offset)); }

int loaded(SycStad* stad, int32_t offset) {
  // load_file takes a load as done when the loader returns nonzero and the state is LOADED, then
  // uses the handle as the block's offset. Both fields must therefore be set together.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// A file that breaks a limit of its format.
int refused(SycProcess* engine, SycStad* stad, const char* what) {
  SycMsg(engine, SYC_LVL_ATTENTION, "Bad data file %s: %s\n", stad->path, what);
  stad->state = SYC_STAD_FAILED;
  return 0;
}

// Reads at most max bytes of the file; *whole is false when more follow.
bool read_file(FILE* f, std::vector<uint8_t>* bytes, size_t max, bool* whole) {
  // Read in pieces up to one byte past the limit: the buffer takes the
  // file's size, not the limit's (a dictionary's limit is 2 MB).
  bytes->clear();
  uint8_t piece[8192];
  size_t n = 0;
  // The request shrinks to max + 1 minus what is held, so it is at least 1 inside the loop. With a
  // max of 8192 the first read can take 8192 bytes and the second asks for one more, just to learn
  // whether the file goes on.
  while (bytes->size() <= max && (n = std::fread(piece, 1, std::min(sizeof piece, max + 1 - bytes->size()), f)) > 0) {
    bytes->insert(bytes->end(), piece, piece + n);
  }
  *whole = bytes->size() <= max;
  bytes->resize(std::min(bytes->size(), max));
  // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
  return std::ferror(f) == 0;
}

// One text line of at most max characters, cut at its first CR and LF;
// false at the end of the file. keep_end keeps the line end.
bool read_line(FILE* f, std::string* line, size_t max, bool keep_end = false) {
  line->clear();
  int c = 0;
  while ((c = getc_unlocked(f)) != EOF) {  // the stream is this loader's alone
    if (c == '\n') {
      if (keep_end && line->size() < max) line->push_back('\n');
      return true;
    }
    // Characters beyond max are read and dropped, so the next call starts at the next line and not
    // in the middle of this one.
    if (line->size() < max) line->push_back(static_cast<char>(c));
  }
  // A last line without a line end still counts as a line. An empty line in the middle of the file
  // has already returned true above, so callers can tell it from the end.
  if (line->empty()) return false;
  if (!keep_end) line->erase(std::min(line->find('\r'), line->size()));
  return true;
}

// The number right after the k-th separator of the line (k from 1).
bool number_after(const std::string& line, char separator, int k, double* value) {
  size_t at = std::string::npos;
  for (int i = 0; i < k; ++i) {
    // Each search starts one past the separator found before. With | as the separator, A|12|7
    // gives 12 for k = 1 and 7 for k = 2, and false for k = 3.
    at = line.find(separator, at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return false;
  }
  const char* start = line.c_str() + at + 1;
  char* end = nullptr;
  *value = std::strtod(start, &end);
  // strtod leaves end at start when it finds no number, which keeps an empty or textual field from
  // being read as 0.
  return end != start;
}

// Whether a number read from a file has an integer part an int32_t holds
// (false for one that is not a number).
bool fits_int32(double value) { return value > -2147483649.0 && value < 2147483648.0; }

}  // namespace

// Selector 0 reads the records of f1.dat; selector 1 builds the class index from them and does not
// open its own file. A record starts with a byte giving its length less one, followed by its class
// byte.
int volgrin_load_inflexion(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  if (load.selector == 0) {
    File f = open_file(stad);
    if (!f) {
      SycMsg(engine, SYC_LVL_ATTENTION, "\x8D\xA5\xE2 \xE4\xA0\xA9\xAB\xA0 %s\n", stad->path);  // "Net fajla"
      return 0;
    }
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (!read_file(f.get(), &bytes, VOLGRIN_F1_BLOCK - 2, &whole)) return refused(engine, stad, "read error");
    if (!whole) return refused(engine, stad, "more than 48778 bytes");
    const int32_t offset = new_block(engine, VOLGRIN_F1_BLOCK);
    if (offset == 0) return 0;
    uint8_t* block = bytes_at(engine, offset);
    std::copy(bytes.begin(), bytes.end(), block);
    // The two bytes held back from the read limit close the table. At the end the scan below finds
    // 0xFF as the class byte, which matches no class, so it stops there.
    block[bytes.size()] = 0xFF;
    block[bytes.size() + 1] = 0xFF;
    g->F1Table = offset;
    g->F1Bytes = static_cast<int32_t>(bytes.size());
    return loaded(stad, offset);
  }
  if (load.selector != 1 || g->F1Table == 0) return 0;
  // The class index: one scan of the records, class 10 down to class 0.
  const uint8_t* f1 = bytes_at(engine, g->F1Table);
  const int32_t offset = new_block(engine, VOLGRIN_F2_CLASSES * VOLGRIN_F2_ENTRY);
  if (offset == 0) return 0;
  uint8_t* index = bytes_at(engine, offset);
  int32_t at = 0;
  // The position runs on from one class to the next, so the records must be grouped by class in
  // descending order. At a record out of that order the scan stands still, and the classes left
  // get a count of 0.
  for (int c = VOLGRIN_F2_CLASSES - 1; c >= 0; --c) {
    uint8_t* entry = index + static_cast<size_t>(c) * VOLGRIN_F2_ENTRY;
    int32_t count = 0;
    while (at + 1 < g->F1Bytes + 2 && f1[at + 1] == c) {
      if (count == VOLGRIN_F2_PER_CLASS) return refused(engine, stad, "more than 1500 records in a class");
      if (at + f1[at] + 1 > g->F1Bytes) return refused(engine, stad, "a record runs past the end of f1.dat");
      // An entry holds its count in bytes 0 to 3 and the record offsets from byte 8 on, four bytes
      // each. If the first record has a length byte of 6, it fills bytes 0 to 6 and the next
      // offset stored is 7.
      kvx::put_le32(entry + 8 + 4 * count, static_cast<uint32_t>(at));
      ++count;
      at += f1[at] + 1;
    }
    kvx::put_le32(entry, static_cast<uint32_t>(count));
  }
  return loaded(stad, offset);
}

// Selectors 0 and 1 serve the non-verb table, 2 and 3 the verb table. The even one reads the file,
// and the odd one derives the class index from the table already in the globals, without opening
// its file.
int volgrin_load_flx(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  const bool verb = load.selector >= 2;
  if (load.selector < 0 || load.selector > 3) return 0;
  int32_t& table = verb ? g->VerbFlx : g->NonVerbFlx;
  int32_t& table_bytes = verb ? g->VerbFlxBytes : g->NonVerbFlxBytes;
  if (load.selector % 2 == 0) {
    File f = open_file(stad);
    if (!f) {
      if (verb) {
        SycMsg(engine, SYC_LVL_ATTENTION, "File %s not found\n", stad->path);
      } else {
        SycMsg(engine, SYC_LVL_ATTENTION, "\x8D\xA5\xE2 \xE4\xA0\xA9\xAB\xA0 %s\n", stad->path);  // "Net fajla"
      }
      return 0;
    }
    const size_t size = verb ? VOLGRIN_VERB_BLOCK : VOLGRIN_NON_VERB_BLOCK;
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (!read_file(f.get(), &bytes, size, &whole)) return refused(engine, stad, "read error");
    if (!whole) return refused(engine, stad, "larger than its table");
    // The index step reads 255 values of two bytes without looking at the table's length again, so
    // the 510 bytes are required here.
    if (bytes.size() < 2 * (VOLGRIN_FLX_CLASSES - 1)) return refused(engine, stad, "shorter than its 255 class values");
    // The block has the full size of the table whatever the file's length; the rest stays zero,
    // and table_bytes keeps the real length.
    const int32_t offset = new_block(engine, size);
    if (offset == 0) return 0;
    std::copy(bytes.begin(), bytes.end(), bytes_at(engine, offset));
    table = offset;
    table_bytes = static_cast<int32_t>(bytes.size());
    return loaded(stad, offset);
  }
  if (table == 0) return 0;
  // The class index: value k is the k-th 16-bit value of the table.
  const uint8_t* flx = bytes_at(engine, table);
  const int32_t offset = new_block(engine, VOLGRIN_FLX_CLASSES * sizeof(int32_t));
  if (offset == 0) return 0;
  auto* classes = reinterpret_cast<int32_t*>(bytes_at(engine, offset));
  // Classes count from 1, so entry 0 stays zero. Class 3 comes from bytes 4 and 5 of the table.
  for (int k = 1; k < VOLGRIN_FLX_CLASSES; ++k) classes[k] = kvx::get_le16(flx + 2 * (k - 1));
  return loaded(stad, offset);
}

int volgrin_load_types(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  struct Slot {
    int lines;
    int first;
    int width;
    bool last;  // the last slot its file serves
  };
  // Columns count from 1. Slots 1 and 2 both come from the 19 lines of types.sub: the first takes
  // columns 1 to 8, the second columns 9 to 14. The last flag must close each file's group, or the
  // loop below would go on filling the next file's slots from this one.
  static constexpr Slot kSlots[VOLGRIN_TYPE_SLOTS] = {{2, 1, 7, true},   {19, 1, 8, false}, {19, 9, 6, true},
                                                      {11, 1, 1, false}, {11, 2, 4, false}, {11, 6, 1, true},
                                                      {15, 1, 14, false}, {15, 15, 8, true}};
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  if (load.selector < 0 || load.selector >= VOLGRIN_TYPE_SLOTS) return 0;
  // One block holds all the slots, and the load of slot 0 is the one that allocates it; without it
  // the later selectors fail at the next test.
  if (load.selector == 0 && g->TypesTable == 0) {
    g->TypesTable = new_block(engine, VOLGRIN_TYPE_SLOTS * VOLGRIN_TYPE_SLOT);
  }
  if (g->TypesTable == 0) return 0;
  // The file is read again from its start for each slot it serves; its
  // record is loaded once all of them are filled (the loads of its later
  // slots then find it loaded).
  for (int s = load.selector; s < VOLGRIN_TYPE_SLOTS; ++s) {
    const Slot& slot = kSlots[s];
    File f = open_file(stad);
    if (!f) return 0;
    uint8_t* base = bytes_at(engine, g->TypesTable) + static_cast<size_t>(s) * VOLGRIN_TYPE_SLOT;
    std::string line;
    for (int n = 1; n <= slot.lines; ++n) {
      if (!read_line(f.get(), &line, VOLGRIN_TYPE_LINE, true)) {
        return refused(engine, stad, "fewer lines than its types");
      }
      uint8_t* cell = base + static_cast<size_t>(n) * VOLGRIN_TYPE_CELL;
      const size_t from = static_cast<size_t>(slot.first - 1);
      // substr throws when it starts past the end of the string, so a line too short for the
      // column gives an empty cell with length 0. The line end was kept and counts as a character:
      // the two letters ab and a LF read with width 8 make a cell of length 3.
      const std::string part = from < line.size() ? line.substr(from, static_cast<size_t>(slot.width)) : "";
      cell[0] = static_cast<uint8_t>(part.size());
      std::memcpy(cell + 1, part.data(), part.size());
    }
    if (slot.last) break;
  }
  return loaded(stad, g->TypesTable);
}

int volgrin_load_durations(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  VolgrinGlobals* g = load_of(user).globals;
  File f = open_file(stad);
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "\x8D" "File %s not found\n", stad->path);
    return 0;
  }
  std::vector<std::string> lines;
  std::string line;
  // Drops the four heading lines; in a shorter file the loop ends early and the table has no
  // lines.
  for (int skipped = 0; skipped < 4 && read_line(f.get(), &line, VOLGRIN_LINE); ++skipped) {
  }
  while (read_line(f.get(), &line, VOLGRIN_LINE)) lines.push_back(line);
  // The table's closing line is not read, and its entry stays zero. The
  // open refuses a table of more than 100 entries; a file far beyond that
  // is refused here.
  if (lines.size() > 10 * VOLGRIN_DUR_MAX) return refused(engine, stad, "more than 1000 table lines");
  // At least one entry is allocated, so a file without table lines still gets a block, whose zero
  // entry count_durations reads as the end.
  const size_t entries = std::max<size_t>(lines.size(), 1);
  const int32_t offset = new_block(engine, entries * VOLGRIN_DUR_ENTRY);
  if (offset == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Can't allocate static syc data memory for %s\n", stad->path);
    return 0;
  }
  uint8_t* table = bytes_at(engine, offset);
  // Written as i + 1 < size because size() - 1 would wrap around for an empty list. Five lines
  // give five entries with the first four filled.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& text = lines[i];
    double duration = 0;
    if (!number_after(text, kVerticalLine, 2, &duration)) {
      SycMsg(engine, SYC_LVL_ATTENTION, "\x8F" "File %s not found\n", stad->path);
      stad->state = SYC_STAD_FAILED;
      return 0;
    }
    if (!fits_int32(duration)) return refused(engine, stad, "a duration beyond any integer");
    uint8_t* entry = table + i * VOLGRIN_DUR_ENTRY;
    // A blank in the name is stored as 0, so a one-letter name has 0 as its second byte. Two
    // leading blanks would make an entry that count_durations takes for the end of the table.
    for (size_t k = 0; k < 2 && k < text.size(); ++k) entry[k] = text[k] == ' ' ? 0 : static_cast<uint8_t>(text[k]);
    kvx::put_le32(entry + 4, static_cast<uint32_t>(static_cast<int32_t>(duration)));
  }
  g->DurTable = offset;
  g->DurEntries = static_cast<int32_t>(entries);
  return loaded(stad, offset);
}

int volgrin_load_wordstr(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  // Which line gives which parameters (fields after 0xB3), and the flags
  // (integers after 0xBA).
  struct Values {
    int line;
    int first_param;
    int fields[5];
    int count;
  };
  static constexpr Values kParams[] = {
      {7, 0, {1, 2}, 2},          {8, 2, {1, 2}, 2},   {9, 4, {1, 2}, 2},   {18, 6, {1, 2, 3, 4, 5}, 5},
      {19, 11, {1, 2, 3, 4, 5}, 5}, {20, 16, {1, 2, 4}, 3}, {43, 19, {1}, 1}, {44, 20, {1}, 1},
      {46, 21, {1}, 1},           {49, 22, {1}, 1},    {52, 23, {1}, 1},    {55, 24, {1}, 1},
      {60, 25, {1, 2, 3}, 3},     {62, 28, {1}, 1},    {64, 29, {1}, 1},    {66, 30, {1}, 1},
      {67, 31, {1}, 1},           {68, 32, {1}, 1},    {71, 33, {1}, 1},    {74, 34, {1}, 1},
  };
  struct Flags {
    int line;
    int first_flag;
    int count;
  };
  static constexpr Flags kFlags[] = {{22, 0, 5}, {32, 5, 1}, {33, 6, 1}};
  // The highest index used is 74, so 75 lines must be there before the rows are followed; a row
  // added for a later line needs this raised.
  constexpr int kLines = 75;

  VolgrinGlobals* g = load_of(user).globals;
  File f = open_file(stad);
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "\x8D" "File %s not found\n", stad->path);
    return 0;
  }
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < kLines && read_line(f.get(), &line, VOLGRIN_LINE)) lines.push_back(line);
  if (static_cast<int>(lines.size()) < kLines) return refused(engine, stad, "fewer than 75 lines");
  const int32_t offset = new_block(engine, VOLGRIN_PROSO_PARAMS * sizeof(float));
  if (offset == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Can't allocate static syc data memory for %s\n", stad->path);
    return 0;
  }
  auto* params = reinterpret_cast<float*>(bytes_at(engine, offset));
  for (const Values& v : kParams) {
    for (int i = 0; i < v.count; ++i) {
      double value = 0;
      if (!number_after(lines[static_cast<size_t>(v.line)], kVerticalLine, v.fields[i], &value)) {
        return refused(engine, stad, "a parameter line without its fields");
      }
      const int p = v.first_param + i;
      // Parameters 0 to 18 are written in hundredths in the file, so 85 becomes 0.85; from 19 on
      // the number is taken as it stands.
      params[p] = static_cast<float>(p <= 18 ? value / 100.0 : value);
    }
  }
  for (const Flags& fl : kFlags) {
    for (int i = 0; i < fl.count; ++i) {
      double value = 0;
      if (!number_after(lines[static_cast<size_t>(fl.line)], kDoubleLine, i + 1, &value)) {
        return refused(engine, stad, "a flag line without its integers");
      }
      if (!fits_int32(value)) return refused(engine, stad, "a flag beyond any integer");
      g->DurFlags[fl.first_flag + i] = static_cast<uint8_t>(static_cast<int>(value));
    }
  }
  // The offset is published after every field has parsed, so a refused file leaves no half-filled
  // parameter table in the globals. The flags go in one by one and may already have changed by
  // then.
  g->ProsoPar = offset;
  return loaded(stad, offset);
}

int volgrin_load_digits(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  if (load.selector < 0 || load.selector > 3) return 0;
  File f = open_file(stad);
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "\x8D" "File %s not found\n", stad->path);
    return 0;
  }
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < VOLGRIN_DIGIT_LINES && read_line(f.get(), &line, VOLGRIN_LINE)) {
    lines.push_back(line.substr(0, VOLGRIN_DIGIT_WORD));  // a word line is cut to its 20 characters
  }
  if (static_cast<int>(lines.size()) < VOLGRIN_DIGIT_LINES) return refused(engine, stad, "fewer than 373 lines");
  // The last file has rows up to 19, where the second and third stop at 9, hence a block size of
  // its own.
  const size_t size = load.selector == 3 ? VOLGRIN_DIGIT4_BLOCK : VOLGRIN_DIGIT_BLOCK;
  const int32_t offset = new_block(engine, size);
  if (offset == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Can't allocate static syc data memory for %s\n", stad->path);
    return 0;
  }
  uint8_t* table = bytes_at(engine, offset);
  int32_t* destination[4] = {&g->Digit1, &g->Digit2, &g->Digit3, &g->Digit4};
  *destination[load.selector] = offset;
  auto put = [&](uint8_t* block, size_t entry, const std::string& word) {
    // Copies the closing zero as well; an entry must hold the 20 characters of a cut word plus
    // that zero.
    std::memcpy(block + entry * VOLGRIN_DIGIT_ENTRY, word.c_str(), word.size() + 1);
  };
  uint8_t* digit1 = g->Digit1 != 0 ? bytes_at(engine, g->Digit1) : nullptr;
  // Digit1: digit, form, place.
  auto d1 = [&](int digit, int form, int place, const std::string& word) {
    // The table is laid out by digit, then form, then place. With no first table in the globals
    // the word is dropped, and the load goes on with its own table.
    if (digit1 != nullptr) put(digit1, static_cast<size_t>((digit * VOLGRIN_DIGIT_FORMS + form) * VOLGRIN_DIGIT_PLACES + place), word);
  };
  auto d1_forms = [&](int digit, int from, int to, const std::string& word) {
    for (int form = from; form <= to; ++form) {
      for (int place = 0; place < VOLGRIN_DIGIT_PLACES; ++place) d1(digit, form, place, word);
    }
  };
  // Digit2 to Digit4: row, form.
  auto row = [&](int row_index, int from, int to, const std::string& word) {
    for (int form = from; form <= to; ++form) put(table, static_cast<size_t>(row_index * VOLGRIN_DIGIT_FORMS + form), word);
  };
  auto at = [&](int n) -> const std::string& { return lines[static_cast<size_t>(n)]; };
  // Runs for all four files, so each load rewrites digit 0 of the first table with its own first
  // line, and the file loaded last decides it.
  d1_forms(0, 0, VOLGRIN_DIGIT_FORMS - 1, at(0));
  switch (load.selector) {
    case 0:
      for (int f1 = 0; f1 <= 4; ++f1) {
        for (int place = 0; place < VOLGRIN_DIGIT_PLACES; ++place) d1(1, f1, place, at(2 + 10 * f1 + place));
      }
      for (int gi = 0; gi <= 2; ++gi) {
        for (int place = 0; place < VOLGRIN_DIGIT_PLACES; ++place) d1(1, 6 + gi, place, at(52 + 10 * gi + place));
      }
      d1_forms(1, 9, 14, at(82));
      d1_forms(2, 0, 1, at(84));
      for (int n = 86; n <= 94; ++n) {
        for (int form = 2; form <= 3; ++form) d1(2, form, n - 86, at(n));
      }
      d1_forms(2, 4, 9, at(96));
      for (int n = 98; n <= 102; ++n) d1_forms(2, n - 88, n - 88, at(n));
      d1_forms(3, 0, 9, at(104));
      for (int n = 106; n <= 110; ++n) d1_forms(3, n - 96, n - 96, at(n));
      d1_forms(4, 0, 9, at(112));
      for (int n = 114; n <= 118; ++n) d1_forms(4, n - 104, n - 104, at(n));
      for (int j = 0; j <= 4; ++j) {
        d1_forms(5 + j, 0, 10, at(120 + 7 * j));
        for (int n = 122 + 7 * j; n <= 125 + 7 * j; ++n) d1_forms(5 + j, n - 111 - 7 * j, n - 111 - 7 * j, at(n));
      }
      break;
    case 1: {
      // This fills forms 0 to 10 first, and the groups below then overwrite forms 4, 6, 7 and 8
      // with their own words. Swapping the two steps would lose those words.
      for (int r = 2; r <= 9; ++r) row(r, 0, 10, at(155 + r - 2));
      const int firsts[] = {164, 173, 182, 191, 200, 209};
      const int forms[][2] = {{4, 4}, {6, 6}, {7, 8}, {11, 12}, {13, 13}, {14, 14}};
      for (int s = 0; s < 6; ++s) {
        for (int r = 2; r <= 9; ++r) row(r, forms[s][0], forms[s][1], at(firsts[s] + r - 2));
      }
      break;
    }
    case 2: {
      for (int r = 1; r <= 9; ++r) row(r, 0, 10, at(218 + r - 1));
      const int firsts[] = {228, 238, 248, 258, 268, 278, 288};
      const int forms[][2] = {{4, 4}, {6, 6}, {7, 8}, {11, 11}, {12, 12}, {13, 13}, {14, 14}};
      for (int s = 0; s < 7; ++s) {
        for (int r = 1; r <= 9; ++r) row(r, forms[s][0], forms[s][1], at(firsts[s] + r - 1));
      }
      break;
    }
    default: {
      for (int r = 2; r <= 19; ++r) row(r, 0, 10, at(298 + r - 2));
      const int firsts[] = {317, 336, 355};
      const int forms[][2] = {{11, 12}, {13, 13}, {14, 14}};
      for (int s = 0; s < 3; ++s) {
        for (int r = 2; r <= 19; ++r) row(r, forms[s][0], forms[s][1], at(firsts[s] + r - 2));
      }
      break;
    }
  }
  return loaded(stad, offset);
}

int volgrin_load_physical(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  VolgrinGlobals* g = load_of(user).globals;
  File f = open_file(stad);
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "File not exist: physical.int\n");
    return 0;
  }
  const int32_t offset = new_block(engine, (VOLGRIN_TUNES + 1) * VOLGRIN_TUNE_RECORD);
  if (offset == 0) return 0;
  uint8_t* table = bytes_at(engine, offset);
  std::string line;
  // Records count from 1; record 0 stays zero.
  for (int r = 1; r <= VOLGRIN_TUNES; ++r) {
    if (!read_line(f.get(), &line, VOLGRIN_TUNE_LINE) || line.size() < 2) {
      SycMsg(engine, SYC_LVL_ATTENTION, "Initialization Physical Parameters Error\n");
      return 0;
    }
    uint8_t* record = table + static_cast<size_t>(r) * VOLGRIN_TUNE_RECORD;
    record[0] = static_cast<uint8_t>(line[0]);
    record[1] = static_cast<uint8_t>(line[1]);
    const char* text = line.c_str();
    for (int k = 0; k < VOLGRIN_TUNE_VALUES; ++k) {
      const char* blank = std::strchr(text, ' ');
      if (blank == nullptr) {
        SycMsg(engine, SYC_LVL_ATTENTION, "Initialization Physical Parameters Error\n");
        return 0;
      }
      // Moves one character past the blank, so the values must be parted by exactly one. With two
      // blanks atoi would skip the second one, and the next search would stop at it and read the
      // same number again.
      text = blank + 1;
      // Values begin at byte 3, after the two name characters and a byte left zero. The cast keeps
      // the low 8 bits, and text without digits gives 0.
      record[3 + k] = static_cast<uint8_t>(std::atoi(text));
    }
  }
  g->IntonTable = offset;
  return loaded(stad, offset);
}

int volgrin_load_transfers(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  // Two lines make one pair, so 7 lines give 3 pairs and the odd line is ignored. The second file
  // does not count its own lines; it uses this number and must be loaded after the first.
  if (load.selector == 0) g->TransferPairs = volgrin_count_lines(stad->path) / 2;
  File f = open_file(stad);
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "File not exist: tr_file.lst\n");
    return 0;
  }
  const int pairs = g->TransferPairs;
  const int32_t offset = new_block(engine, static_cast<size_t>(pairs + 1) * VOLGRIN_TRANSFER_RECORD);
  if (offset == 0) return 0;
  uint8_t* table = bytes_at(engine, offset);
  std::string line;
  for (int k = 1; k <= pairs; ++k) {
    for (int half = 0; half < 2; ++half) {
      // A file with fewer lines than the pairs need does not fail: its missing strings stay empty.
      if (!read_line(f.get(), &line, VOLGRIN_TRANSFER_LINE)) line.clear();
      const size_t blank = line.find(' ');
      std::string part;
      // The first file gives the text before the first blank, or the whole line without one. The
      // second gives the text after it, or nothing. A line reading ab cd yields ab for one and cd
      // for the other.
      if (load.selector == 0) {
        part = line.substr(0, blank);
      } else if (blank != std::string::npos) {
        part = line.substr(blank + 1);
      }
      char* out = reinterpret_cast<char*>(table + static_cast<size_t>(k) * VOLGRIN_TRANSFER_RECORD +
                                          static_cast<size_t>(half) * VOLGRIN_TRANSFER_STRING);
      // Cut to one less than the field; the zeroed block supplies the closing zero.
      std::memcpy(out, part.c_str(), std::min(part.size(), VOLGRIN_TRANSFER_STRING - 1));
    }
  }
  (load.selector == 0 ? g->TransferA : g->TransferB) = offset;
  if (load.selector == 0) g->TransferCount = pairs;
  return loaded(stad, offset);
}

int volgrin_load_dictionary(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  const VolgrinLoad& load = load_of(user);
  VolgrinGlobals* g = load.globals;
  File f = open_file(stad);
  if (!f) {
    if (load.selector == 1) {
      SycMsg(engine, SYC_LVL_ATTENTION, "Dictionary File not exist: %s\n", stad->path);
    } else {
      SycMsg(engine, SYC_LVL_ATTENTION, "File %s not exist\n", stad->path);
    }
    return 0;
  }
  std::vector<uint8_t> bytes;
  bool whole = false;
  const size_t size = load.selector == 1 ? VOLGRIN_INDEX_FILE : VOLGRIN_DICT_BLOCK;
  if (!read_file(f.get(), &bytes, size, &whole)) return refused(engine, stad, "read error");
  if (!whole) return refused(engine, stad, "larger than its table");
  if (load.selector != 1) {
    // Only the file's own blocks: the lookups search no block past them.
    const auto loaded_bytes = static_cast<int32_t>(bytes.size());
    // One block at least, so that an empty dictionary still gets memory and a nonzero offset. The
    // count must cover all the bytes read, since the copy below puts them all in.
    const size_t blocks = std::max<size_t>(1, volgrin_dict_blocks(loaded_bytes));
    const int32_t offset = new_block(engine, blocks * VOLGRIN_DICT_RECORDS);
    if (offset == 0) return 0;
    std::copy(bytes.begin(), bytes.end(), bytes_at(engine, offset));
    (load.selector == 0 ? g->DictDBytes : g->DictSBytes) = loaded_bytes;
    return loaded(stad, offset);
  }
  // The index: counted keys and 16-bit values, then the final value.
  if (bytes.size() < 2) return refused(engine, stad, "no final value");
  const int32_t offset = new_block(engine, VOLGRIN_INDEX_RECORDS * VOLGRIN_INDEX_RECORD);
  if (offset == 0) return 0;
  uint8_t* records = bytes_at(engine, offset);
  // The last two bytes are the final value, so entries must end before them.
  const size_t end = bytes.size() - 2;
  size_t at = 0;
  int count = 0;
  while (at < end) {
    const size_t n = bytes[at];
    if (n >= VOLGRIN_INDEX_KEY) return refused(engine, stad, "a key of more than 39 characters");
    // An entry is a length byte, the key and two value bytes. A key of 3 characters takes 6 bytes,
    // so as the first entry it needs a file of at least 8.
    if (at + 1 + n + 2 > end) return refused(engine, stad, "an entry runs past the final value");
    // Holds back the last record for the end mark written after the loop.
    if (count == VOLGRIN_INDEX_RECORDS - 1) return refused(engine, stad, "more than 79 entries");
    uint8_t* record = records + static_cast<size_t>(count) * VOLGRIN_INDEX_RECORD;
    // The key is shorter than its field, so the zeroed record closes it.
    std::memcpy(record, bytes.data() + at + 1, n);
    kvx::put_le32(record + VOLGRIN_INDEX_KEY, kvx::get_le16(bytes.data() + at + 1 + n));
    at += 1 + n + 2;
    ++count;
  }
  uint8_t* last = records + static_cast<size_t>(count) * VOLGRIN_INDEX_RECORD;
  // The end mark copy_index looks for when it counts the entries; the same record carries the
  // final value.
  last[0] = 0xFF;
  kvx::put_le32(last + VOLGRIN_INDEX_KEY, kvx::get_le16(bytes.data() + end));
  return loaded(stad, offset);
}

int volgrin_load_pitch(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  VolgrinGlobals* g = load_of(user).globals;
  File f = open_file(stad);
  // The engine never ends the process: a missing or bad pitch.par fails
  // its load with the text of its fault.
  if (!f) {
    SycMsg(engine, SYC_LVL_ATTENTION, "File pitch.par not exist\n");
    return 0;
  }
  std::string line;
  // Looks at the first line alone; whatever stands before its first equals sign is ignored.
  const char* equals = read_line(f.get(), &line, VOLGRIN_LINE) ? std::strchr(line.c_str(), '=') : nullptr;
  if (equals == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "File pitch.par is bad\n");
    stad->state = SYC_STAD_FAILED;
    return 0;
  }
  g->StartPitch = std::atoi(equals + 1);
  const int32_t offset = new_block(engine, sizeof(int32_t));
  if (offset == 0) return 0;
  // The value is already in the globals; the block is there because load_file treats a zero handle
  // as a failed load.
  kvx::put_le32(bytes_at(engine, offset), static_cast<uint32_t>(g->StartPitch));
  return loaded(stad, offset);
}

int volgrin_count_lines(const char* path) {
  File f(std::fopen(path, "rb"));
  // The transfer loader then works out 0 pairs, and its own attempt to open the file reports the
  // fault.
  if (!f) return 0;
  int lines = 0;
  std::string line;
  while (read_line(f.get(), &line, 511)) ++lines;
  return lines;
}
