// Unit-dictionary descriptors (dicophon.dsc) and phone lists.
//
// A voice built on recorded units comes with a descriptor that gives its
// language, sex, pitch range, speed, energy, sample coding and the files
// holding the units; the same file (or one of the same shape) ends with the
// voice's phone list. Both are read by static-data loaders (SycLoadStad):
// the record lands in static data, found through the access record's
// handle (an offset in the loader's segment).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "global/syc/sycdata.h"

inline constexpr int DICOPHON_NAME_SIZE = 260;
inline constexpr int DICOPHON_MAX_PARTS = 5;
inline constexpr int DICOPHON_LINE_SIZE = 321;  // lines of at most 320 characters

// Language identifiers of a descriptor.
enum : int32_t {
  DICOPHON_FRENCH = 1,
  DICOPHON_GERMAN = 2,
  DICOPHON_ITALIAN = 3,
  DICOPHON_ENGLISH = 4,
  DICOPHON_SPANISH = 5,
  DICOPHON_DANISH = 8,
  DICOPHON_RUSSIAN = 9,
  DICOPHON_BRAZILIAN = 10,
  DICOPHON_POLISH = 11,
  DICOPHON_ARABIC = 12,
  DICOPHON_DUTCH = 13,
};

// Sample codings.
enum : int32_t {
  DICOPHON_MULAW = 1,
  DICOPHON_ALAW = 2,
  DICOPHON_LINEAR = 3,
  DICOPHON_FRAMES = 80,
  DICOPHON_MP = 99,
  DICOPHON_HNM = 120,
};

// Unit types.
enum : int32_t {
  DICOPHON_DIPHONE = 0,
  DICOPHON_TRIPHONE = 1,
  DICOPHON_CRYPTO = 2,
  DICOPHON_POLYPHONE = 3,
};

// The descriptor record in static data (9692 bytes, 32-bit fields and
// NUL-terminated 260-byte names).
struct DicophonDesc {
  int32_t language;
  int32_t sex;  // 1 male, 0 female
  int32_t pitch_min;
  int32_t pitch_med;
  int32_t pitch_max;
  int32_t speed;        // 100 when the file has none
  int32_t energy;       // 1 when the file has none
  int32_t sample_rate;  // Hz
  int32_t sample_bytes;
  int32_t one_a;        // always 1
  int32_t sample_bits;
  int32_t byte_order;   // 1 little-endian, the only order accepted
  int32_t coding;       // DICOPHON_MULAW ... DICOPHON_HNM
  int32_t one_b;        // always 1
  int32_t unit_type;    // DICOPHON_DIPHONE ... DICOPHON_POLYPHONE
  int32_t compressed;
  char name_a[DICOPHON_NAME_SIZE];
  char name_b[DICOPHON_NAME_SIZE];
  char crypto_name[DICOPHON_NAME_SIZE];
  char name_c[DICOPHON_NAME_SIZE];
  char name_d[DICOPHON_NAME_SIZE];
  int32_t part_count;  // (segmentation, signal) pairs; -1 for a malformed list
  char seg_names[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char hnm_seg_names[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char seg_names_v94[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char hnm_seg_names_v94[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char signal_names[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char hnm_signal_names[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE];
  char hnm_table_name[DICOPHON_NAME_SIZE];
  char frame_extra_name[DICOPHON_NAME_SIZE];
  int32_t spare;  // keeps the record at its 9692 bytes
};
static_assert(sizeof(DicophonDesc) == 9692, "descriptor record size");

inline constexpr int DICOPHON_MAX_PHONES = 256;
inline constexpr int DICOPHON_MIN_PHONES = 25;

// Phone types and classes of a phone list.
enum : int16_t { PHONE_TYPE_OTHER = 1, PHONE_TYPE_CONSONANT = 2, PHONE_TYPE_VOWEL = 3 };

// The phone table in static data (3084 bytes).
struct DicophonPhones {
  uint32_t zero;
  int32_t count;
  char labels[DICOPHON_MAX_PHONES][2];  // blank-padded, no terminator
  int16_t type[DICOPHON_MAX_PHONES];
  int16_t phone_class[DICOPHON_MAX_PHONES];
  int16_t number[DICOPHON_MAX_PHONES];
  float weight[DICOPHON_MAX_PHONES];
  float max_weight;
};
static_assert(sizeof(DicophonPhones) == 3084, "phone table size");

// SycStadLoader for a DicophonDesc: 1 loaded, 0 failed (reported).
int dicophon_load_descriptor(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// SycStadLoader for the phone list that ends a descriptor (or a file of
// the same shape): 1 loaded, 0 failed (reported).
int dicophon_load_phones(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// Index of a label in a phone table, -1 when absent. A one-character label
// matches a table label whose second character is a blank. A table whose
// count is 0 is searched up to its first empty label.
int phone_index(const char* label, const DicophonPhones* phones);

// Source position named by the loaders' failure messages.
inline constexpr const char* DICOPHON_SOURCE = "global/appl/dicophon";

// ---------------------------------------------------------------------------
// Locating a voice's dictionary.

// Installed directory of the voices' dictionaries (see base/paths.h).
inline constexpr const char* DICOPHON_DEFAULT_DIR = "/usr/local/lib/synth/davedir";

// A directory from the resource keys Syc.Synthe.V1.<key>, then
// Syc.Synthe.<key>; empty when neither is set.
std::string dicophon_resource_dir(SycProcess* engine, const char* key);
// The directory part of a path ("" when it has none).
std::string dicophon_directory(const std::string& path);
// Locates (initialisation segment) and reads a dictionary descriptor; the
// name "-" stands for "dicophon.dsc". It is searched in the DescDir
// resource directory, then in the default directory. Null after the
// messages (naming the module) when it cannot be found or read.
SycStad* dicophon_open_descriptor(SycProcess* engine, const char* name, const char* module);
// The descriptor record of a record that dicophon_open_descriptor read.
const DicophonDesc* dicophon_descriptor(SycProcess* engine, const SycStad* stad);
// Locates (execution segment) a file a descriptor names, in the
// descriptor's own directory; null when it is not there.
SycStad* dicophon_locate_file(SycProcess* engine, const std::string& directory, const char* name);
