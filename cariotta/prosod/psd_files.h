// The data files of the Brazilian Portuguese prosody, read once per process
// into static data and shared by every channel: the phoneme description,
// the prosodic parameters of each voice, the F0 patterns and the network's
// synapses. Every loader checks what it reads and fails with its messages;
// the decoders check the static-data blocks again (a block may come from a
// .dat file) when a channel builds its model from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

// Prosodic parameters: the duration section from index 0, the F0 section
// from index 150; the models read D0-D63 and G0-G118.
inline constexpr int PSD_SECTION_VALUES = 150;
inline constexpr int PSD_D_COUNT = 64;
inline constexpr int PSD_G_COUNT = 119;

struct PsdParameters {
  float d[PSD_SECTION_VALUES] = {};
  float g[PSD_SECTION_VALUES] = {};
};

// Reads a parameter text: "//" comments; a line's first token (separators
// blank, tab, carriage return, newline, ":", "=", ";") is "DURACAO", "F0"
// or a name whose second token is the next value of the section. False,
// with the reason, for a line of 200 characters or more, a value before the
// first section keyword, a name without a value or more than 150 values in
// a section.
bool psd_parameters_read(const char* text, PsdParameters* out, std::string* error);

// F0 pattern file: 1740 records of 392 bytes, little-endian.
inline constexpr int F0_PATTERN_RECORDS = 1740;
inline constexpr int F0_PATTERN_SIZE = 392;
inline constexpr long F0_PATTERN_FILE_SIZE = static_cast<long>(F0_PATTERN_RECORDS) * F0_PATTERN_SIZE;
inline constexpr int F0_PATTERN_SYLLABLES = 6;
inline constexpr int F0_PATTERN_NAMES = 15;
inline constexpr int F0_PATTERN_TRIPLES = 30;

struct F0Pattern {
  int32_t code1 = 0;
  int32_t code2 = 0;
  int32_t left[5] = {};
  int32_t right[5] = {};
  int32_t category = 0;
  int32_t klass = 0;
  uint8_t focus = 0;
  uint8_t flag = 0;
  int32_t per_syllable[F0_PATTERN_SYLLABLES] = {};
  char names[F0_PATTERN_NAMES][2] = {};
  int16_t triples[F0_PATTERN_TRIPLES][3] = {};
};

// One 392-byte record, field by field, and back.
F0Pattern f0_pattern_decode(const uint8_t* record);
void f0_pattern_encode(const F0Pattern& p, uint8_t* record);
// The pattern list: the 1740 records of a file image, first to last.
std::vector<F0Pattern> f0_pattern_list(const uint8_t* records);

// The network of the synapse file.
inline constexpr int NN_INPUTS = 83;
inline constexpr int NN_OUTPUTS = 5;
inline constexpr int NN_HEADER = 40;
inline constexpr int NN_MAX_HIDDEN = 4096;

struct psd_network {
  int inputs = 0;
  int outputs = 0;
  int hidden = 0;
  int activation = 0;
  float gain = 0.0f;
  int32_t unused[5] = {};
  std::vector<std::vector<float>> w_in;  // inputs rows of hidden weights
  std::vector<std::vector<float>> w_out; // hidden rows of output weights
};

// Checks a synapse image of size bytes: 83 inputs, 5 outputs, 1 to 4096
// hidden units, and the weights the counts announce all there. False with
// the reason otherwise.
bool nn_check(const uint8_t* data, size_t size, std::string* error);
// Builds the network from a checked image.
void nn_load(psd_network* net, const uint8_t* data);

// Loaders and unloaders of the four files (SycStadLoader / SycStadUnloader).
int bpsd_load_phonemes(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int bpsd_load_parameters(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int bpsd_load_f0_patterns(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int bpsd_load_synapses(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
void bpsd_unload_phonemes(int segment, SycStad* stad, SycProcess* engine);
void bpsd_unload_parameters(int segment, SycStad* stad, SycProcess* engine);
void bpsd_unload_f0_patterns(int segment, SycStad* stad, SycProcess* engine);
void bpsd_unload_synapses(int segment, SycStad* stad, SycProcess* engine);

// The loaded blocks as a channel reads them, each at its handle of a view of
// static data or built tables; false when there is no block of the right
// shape there.
bool bpsd_phonemes_at(const SycStadView& view, int32_t handle, const char** text);
bool bpsd_parameters_at(const SycStadView& view, int32_t handle, PsdParameters* out);
bool bpsd_f0_patterns_at(const SycStadView& view, int32_t handle, const uint8_t** records);
bool bpsd_synapses_at(const SycStadView& view, int32_t handle, const uint8_t** data, size_t* size);
