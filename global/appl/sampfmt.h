// Sample formats: the format record, G.711 conversions and the reader and
// writer of the Sun/NeXT-style audio header.
#pragma once

#include <cstdint>

// Sample codings (the codes of the signal coding record).
enum : int32_t {
  SAMPLE_UNKNOWN = 0,
  SAMPLE_MULAW = 1,
  SAMPLE_ALAW = 2,
  SAMPLE_LINEAR = 3,
  SAMPLE_HDU = 31,
  SAMPLE_HDL = 33,
  SAMPLE_P40 = 40,
  SAMPLE_P48 = 48,
  SAMPLE_FLOAT = 100,
  SAMPLE_G721 = 101,
  SAMPLE_G722 = 102,
  SAMPLE_HNM = 120,
};

// One sample format.
struct SampleFormat {
  int32_t rate;               // Hz
  int32_t samples_per_block;
  int32_t bytes_per_block;
  int32_t channels;
  int32_t coding;             // SAMPLE_*
  int32_t data_size;          // bytes
};

// The audio header: 24 bytes, six 32-bit little-endian numbers (magic,
// offset of the sample data, data size, encoding, rate, channels), then the
// info text up to the data offset.
inline constexpr uint32_t SND_MAGIC = 0x2e736e64;
inline constexpr int SND_HEADER_SIZE = 24;

// Results of snd_header_read / snd_header_write.
enum : int {
  SND_OK = 0,
  SND_BAD_ENCODING = 2,  // unknown encoding / record not expressible
  SND_BAD_MAGIC = 4,
  SND_READ_ERROR = 255,
  SND_WRITE_ERROR = -1,
};

// G.711 A-law code of a 16-bit linear sample.
uint8_t linear_to_alaw(int16_t sample);
// 16-bit linear sample of a G.711 A-law code (the expansion of the
// standard: the middle of the code's quantisation interval).
int16_t alaw_to_linear(uint8_t alaw);
// G.711 A-law to mu-law code conversion.
uint8_t alaw_to_mulaw(uint8_t alaw);

// The mu-law of the diphone voices' signal files (coding 1). Its expansion
// table is the voices' own, close to but not the G.711 decoder: a code of
// 128 or more gives +T[code - 128], a code below 128 gives -T[code], T
// falling from 32256 to 0. voice_mulaw_encode gives the code whose expansion
// is nearest to the sample (the smaller magnitude on a tie).
int16_t voice_mulaw_decode(uint8_t code);
uint8_t voice_mulaw_encode(int16_t sample);

// Reads the header from fd into fmt. When info is given, copies the info
// text (at most info_size - 1 bytes, NUL-terminated). On success the
// descriptor is left at the sample data; on failure at the start of the
// file.
int snd_header_read(int fd, SampleFormat* fmt, char* info, int info_size);

// Writes the header for fmt followed by length bytes of info text.
// SND_BAD_ENCODING (nothing written) when the record has no encoding.
int snd_header_write(int fd, const SampleFormat* fmt, const char* info, int length);
