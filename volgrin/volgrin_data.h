// The data of the Russian language module: the record every channel of an
// engine instance shares (VolgrinGlobals), the layouts of the loaded
// tables, and the loaders that read the data files into static data.
//
// The files are built once per process into tables every engine instance
// shares (global/syc/sycdata_built.h); an engine that builds or uses saved
// static data loads them into its own static-data segment 0 instead (a
// later channel finds the access record loaded and gets the same block).
// The instance's VolgrinGlobals lives in its segment 0, in a block of its
// own found through a named access record; like every static-data record
// it holds offsets (docs/design.md, decision 2), never addresses: offsets
// from the base of the tables the channel reads (Canal::Tables), which are
// the shared tables or the engine's own segment. The files are DOS code page 866 text or binary tables
// whose fields are decoded little-endian.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sycmsg.h"
#include "global/syc/sycprocess.h"

// Static-data segment of the loaded blocks and of their access records.
inline constexpr int VOLGRIN_DATA_SEGMENT = 0;
inline constexpr int VOLGRIN_ACCESS_SEGMENT = 1;

// The module's short name and its default data directory (under the data
// root: base/paths.h).
inline constexpr const char* VOLGRIN_SHORT_NAME = "volgrin";
inline constexpr const char* VOLGRIN_DEFAULT_DIR = "/usr/local/lib/synth/volgrin";

// Sizes of the tables.
inline constexpr size_t VOLGRIN_F1_BLOCK = 48780;
inline constexpr int VOLGRIN_F2_CLASSES = 11;
inline constexpr int VOLGRIN_F2_PER_CLASS = 1500;
inline constexpr size_t VOLGRIN_F2_ENTRY = 6008;  // count, unused, 1500 offsets
inline constexpr size_t VOLGRIN_NON_VERB_BLOCK = 10570;
inline constexpr size_t VOLGRIN_VERB_BLOCK = 54728;
inline constexpr int VOLGRIN_FLX_CLASSES = 256;
inline constexpr int VOLGRIN_TYPE_SLOTS = 8;
inline constexpr int VOLGRIN_TYPE_CELLS = 20;
inline constexpr size_t VOLGRIN_TYPE_CELL = 23;
inline constexpr size_t VOLGRIN_TYPE_SLOT = VOLGRIN_TYPE_CELLS * VOLGRIN_TYPE_CELL;  // 460
inline constexpr size_t VOLGRIN_DICT_BLOCK = 2000000;  // the largest d.dat and s.dat
// d.dat and s.dat are searched in blocks of 16,384 bytes; the table of
// either holds the file's blocks, the last one padded with zeros.
inline constexpr size_t VOLGRIN_DICT_RECORDS = 16384;
inline constexpr size_t volgrin_dict_blocks(int32_t bytes) {
  return bytes <= 0 ? 0 : (static_cast<size_t>(bytes) + VOLGRIN_DICT_RECORDS - 1) / VOLGRIN_DICT_RECORDS;
}
// The blocks a lookup searches: the file's, and none that ends past the
// largest file.
inline constexpr size_t volgrin_dict_searched_blocks(int32_t bytes) {
  return std::min(volgrin_dict_blocks(bytes), VOLGRIN_DICT_BLOCK / VOLGRIN_DICT_RECORDS);
}
inline constexpr size_t VOLGRIN_DICT_PIECE = 64000;
inline constexpr size_t VOLGRIN_INDEX_FILE = 2048;
inline constexpr int VOLGRIN_INDEX_RECORDS = 80;
inline constexpr size_t VOLGRIN_INDEX_RECORD = 44;
inline constexpr size_t VOLGRIN_INDEX_KEY = 40;
inline constexpr int VOLGRIN_TUNES = 13;
inline constexpr size_t VOLGRIN_TUNE_RECORD = 42;
inline constexpr int VOLGRIN_TUNE_VALUES = 39;
inline constexpr size_t VOLGRIN_TRANSFER_RECORD = 42;
inline constexpr size_t VOLGRIN_TRANSFER_STRING = 21;
inline constexpr int VOLGRIN_PROSO_PARAMS = 35;
inline constexpr int VOLGRIN_DUR_FLAGS = 7;
inline constexpr int VOLGRIN_DUR_MAX = 100;
inline constexpr size_t VOLGRIN_DUR_ENTRY = 8;
inline constexpr size_t VOLGRIN_DIGIT_ENTRY = 21;
inline constexpr int VOLGRIN_DIGIT_FORMS = 15;
inline constexpr int VOLGRIN_DIGIT_PLACES = 9;
inline constexpr size_t VOLGRIN_DIGIT_BLOCK = 28350;
inline constexpr size_t VOLGRIN_DIGIT4_BLOCK = 56700;
inline constexpr int VOLGRIN_DIGIT_LINES = 373;
// Line lengths the text loaders read (the rest of a longer line is lost).
inline constexpr size_t VOLGRIN_LINE = 119;
inline constexpr size_t VOLGRIN_TYPE_LINE = 79;
inline constexpr size_t VOLGRIN_TUNE_LINE = 255;
inline constexpr size_t VOLGRIN_TRANSFER_LINE = 19;
inline constexpr size_t VOLGRIN_DIGIT_WORD = 20;

// The record of the module in an engine instance; block offsets in
// segment 0 (0: the file was not loaded).
struct VolgrinGlobals {
  int32_t F1Table;
  int32_t Digit1;
  int32_t Digit4;
  int32_t Digit3;
  int32_t Digit2;
  int32_t VerbFlx;
  int32_t NonVerbFlx;
  int32_t TypesTable;
  int32_t IntonTable;
  uint8_t DurFlags[VOLGRIN_DUR_FLAGS];
  int32_t StartPitch;
  int32_t TransferCount;
  // Offsets of blocks the channels share besides the files' own:
  // ProsoPar (35 floats), the transfer lists and their pair counts as
  // loaded, the duration table and its entries.
  int32_t ProsoPar;
  int32_t TransferA;
  int32_t TransferB;
  int32_t TransferPairs;
  int32_t DurTable;
  int32_t DurEntries;
  // Bytes of each loaded file, for the readers' bounds.
  int32_t F1Bytes;
  int32_t VerbFlxBytes;
  int32_t NonVerbFlxBytes;
  int32_t DictDBytes;
  int32_t DictSBytes;
};

// The engine instance's record, made zeroed the first time it is asked
// for; null when static data cannot hold it.
VolgrinGlobals* volgrin_globals(SycProcess* engine);
// The address of an offset in segment 0 (null for 0): what the loaders
// fill.
void* volgrin_block(SycProcess* engine, int32_t offset);

struct Canal;
// The address of an offset of the channel's tables (null for 0): what the
// channel reads.
const void* volgrin_table(const Canal* canal, int32_t offset);

// What a load hands its loader: the selector and the instance's record.
struct VolgrinLoad {
  int selector;
  VolgrinGlobals* globals;
};

// The loaders (SycStadLoader: user is the address of a VolgrinLoad). Each
// checks every count, offset and length of its file against its block; a
// file that breaks a limit fails its load with its message.
int volgrin_load_inflexion(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_flx(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_types(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_durations(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_wordstr(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_digits(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_physical(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_transfers(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_dictionary(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int volgrin_load_pitch(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// "Error: Memory Overfload [%s]\n" at level 2.
void volgrin_memory_error(SycProcess* engine, const char* what);

// The address of byte `byte` of cell `line` of slot `slot` of TypesTable
// (null when the types were not loaded or the place lies outside).
const uint8_t* volgrin_types_cell(const Canal* canal, int slot, int line, int byte);

// The number of lines of a text file (0 when it cannot be opened).
int volgrin_count_lines(const char* path);
