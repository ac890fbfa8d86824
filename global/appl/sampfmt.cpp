// Sample formats: G.711 conversions and the audio header.
#include "global/appl/sampfmt.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "base/byteio.h"
#include "global/syc/sycbib_internal.h"

namespace {

// A-law code of a 16-bit sample: 13-bit magnitude, segment by the position
// of the highest bit, four mantissa bits, even bits inverted (0x55, with
// the sign bit set for positive samples).
constexpr uint8_t alaw_code(int sample) {
  int value = sample >> 3;  // 13 bits
  uint8_t mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    // Maps -1 to 0 and -4096 to 4095, so both signs share the magnitude range 0 to 4095.
    value = -value - 1;
  }
  // Segment 0 holds magnitudes up to 31, segment 1 up to 63, and each later one doubles the limit.
  // Sample 1000 has magnitude 125, so segment 2 and mantissa 15; 0x2F with the mask 0xD5 gives
  // 0xFA.
  int seg = 0;
  while (seg < 8 && value > (0x20 << seg) - 1) ++seg;
  if (seg >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  // Segments 0 and 1 have the same step of 2, hence the same shift; from there on the step doubles
  // with each segment.
  const int mantissa = (seg < 2) ? (value >> 1) & 0x0F : (value >> seg) & 0x0F;
  return static_cast<uint8_t>(((seg << 4) | mantissa) ^ mask);
}

// Samples are indexed by their unsigned 16-bit pattern, so -1 is at 65535; linear_to_alaw must use
// the same cast.
constexpr std::array<uint8_t, 65536> make_alaw_table() {
  std::array<uint8_t, 65536> t{};
  for (int s = -32768; s <= 32767; ++s) t[static_cast<uint16_t>(s)] = alaw_code(s);
  return t;
}

constexpr std::array<uint8_t, 65536> kAlawTable = make_alaw_table();

// G.711 A-law to mu-law conversion of the magnitude codes (after inverting
// the even bits).
constexpr uint8_t kAlawToMulaw[128] = {
    1,   3,   5,   7,   9,   11,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23,
    24,  25,  26,  27,  28,  29,  30,  31,  32,  32,  33,  33,  34,  34,  35,  35,
    36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  48,  49,  49,
    50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  64,
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,
    80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,
    96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

// Encoding of the header and the record it stands for.
struct EncodingRow {
  // encoding is the number in the file, coding the program's own constant. samples and bytes
  // describe one block: row 40 packs 8 samples into 5 bytes.
  int32_t encoding;
  int32_t coding;
  int32_t samples;
  int32_t bytes;
};

constexpr EncodingRow kEncodings[] = {
    {1, SAMPLE_MULAW, 1, 1},   {2, SAMPLE_LINEAR, 1, 1}, {3, SAMPLE_LINEAR, 1, 2},
    {4, SAMPLE_LINEAR, 1, 3},  {5, SAMPLE_LINEAR, 1, 4}, {6, SAMPLE_FLOAT, 1, 4},
    {7, SAMPLE_FLOAT, 1, 8},   {23, SAMPLE_G721, 2, 1},  {24, SAMPLE_G722, 1, 1},
    {27, SAMPLE_ALAW, 1, 1},   {31, SAMPLE_HDU, 0, 8},   {33, SAMPLE_HDL, 0, 12},
    {40, SAMPLE_P40, 8, 5},    {48, SAMPLE_P48, 4, 3},   {60, SAMPLE_HNM, 1, 2},
};

const EncodingRow* find_encoding(int32_t encoding) {
  for (const EncodingRow& row : kEncodings)
    if (row.encoding == encoding) return &row;
  return nullptr;
}

// Header encoding for a record, 0 when it has none.
int32_t encoding_for(const SampleFormat& fmt) {
  switch (fmt.coding) {
    case SAMPLE_MULAW:
      return 1;
    case SAMPLE_ALAW:
      return 27;
    case SAMPLE_LINEAR:
      // Linear widths of 1 to 4 bytes are encodings 2 to 5, the reverse of the table's rows.
      return (fmt.bytes_per_block >= 1 && fmt.bytes_per_block <= 4) ? 1 + fmt.bytes_per_block : 0;
    case SAMPLE_FLOAT:
      return fmt.bytes_per_block == 4 ? 6 : fmt.bytes_per_block == 8 ? 7 : 0;
    case SAMPLE_G721:
      return 23;
    case SAMPLE_G722:
      return 24;
    case SAMPLE_HNM:
      return 60;
    case SAMPLE_HDU:
    case SAMPLE_HDL:
    case SAMPLE_P40:
    case SAMPLE_P48:
      // The coding constant itself is written, so these four must keep the values 31, 33, 40 and
      // 48 for find_encoding to recognise the header again.
      return fmt.coding;
    default:
      return 0;
  }
}

// Whether exactly n bytes moved.
bool read_full(int fd, void* buf, size_t n) {
  return syc_fd_read_full(fd, buf, static_cast<long>(n)) == static_cast<long>(n);
}

bool write_full(int fd, const void* buf, size_t n) {
  return syc_fd_write_full(fd, buf, static_cast<long>(n)) == static_cast<long>(n);
}

// Goes back to the first byte, so the caller can read the file again in another way after a failed
// header.
int fail_at_start(int fd, int code) {
  ::lseek(fd, 0, SEEK_SET);
  return code;
}

// Magnitudes of the voices' mu-law codes (index = code & 0x7F), falling.
constexpr int16_t kVoiceMulaw[128] = {
    32256, 31228, 30200, 29172, 28143, 27115, 26087, 25059, 24031, 23002, 21974, 20946, 19918, 18889,
    17861, 16833, 16062, 15548, 15033, 14519, 14005, 13491, 12977, 12463, 11949, 11435, 10920, 10406,
    9892,  9378,  8864,  8350,  7964,  7707,  7450,  7193,  6936,  6679,  6422,  6165,  5908,  5651,
    5394,  5137,  4880,  4623,  4365,  4108,  3916,  3787,  3659,  3530,  3402,  3273,  3144,  3016,
    2887,  2759,  2630,  2502,  2373,  2245,  2116,  1988,  1891,  1827,  1763,  1698,  1634,  1570,
    1506,  1441,  1377,  1313,  1249,  1184,  1120,  1056,  992,   927,   879,   847,   815,   783,
    751,   718,   686,   654,   622,   590,   558,   526,   494,   461,   429,   397,   373,   357,
    341,   325,   309,   293,   277,   261,   245,   228,   212,   196,   180,   164,   148,   132,
    120,   112,   104,   96,    88,    80,    72,    64,    56,    48,    40,    32,    24,    16,
    8,     0};

}  // namespace

int16_t voice_mulaw_decode(uint8_t code) {
  // The sign bit is set for positive samples: 0x80 gives 32256, 0x00 gives -32256, and both 0xFF
  // and 0x7F give 0.
  const int16_t magnitude = kVoiceMulaw[code & 0x7F];
  return (code & 0x80) ? magnitude : static_cast<int16_t>(-magnitude);
}

uint8_t voice_mulaw_encode(int16_t sample) {
  // Widened to int before negating, because 32768 does not fit in 16 bits.
  const int magnitude = sample < 0 ? -static_cast<int>(sample) : sample;
  // First index whose magnitude is not above the sample's (the table falls).
  int lo = 0;
  // The table ends in 0, so the search always has a match, at 127 at the latest.
  int hi = 127;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (kVoiceMulaw[mid] <= magnitude)
      hi = mid;
    else
      lo = mid + 1;
  }
  int index = lo;
  // Takes the larger neighbour only when it is strictly nearer. Magnitude 101 lies between 104 and
  // 96 and goes to 104 (index 114); 100 is halfway and stays at 96 (index 115).
  if (index > 0 && kVoiceMulaw[index - 1] - magnitude < magnitude - kVoiceMulaw[index]) index -= 1;
  return static_cast<uint8_t>(sample < 0 ? index : 0x80 | index);
}

uint8_t linear_to_alaw(int16_t sample) { return kAlawTable[static_cast<uint16_t>(sample)]; }

int16_t alaw_to_linear(uint8_t alaw) {
  const int code = alaw ^ 0x55;  // even bits inverted
  const int segment = (code >> 4) & 0x07;
  // The 8 puts the result in the middle of a 16-wide step.
  int magnitude = ((code & 0x0F) << 4) + 8;
  // Restores the leading bit that the code leaves out from segment 1 on. 0xFA has segment 2 and
  // mantissa 15: 248 + 256, doubled, gives 1008 for the original 1000.
  if (segment > 0) magnitude = (magnitude + 0x100) << (segment - 1);
  return static_cast<int16_t>((code & 0x80) != 0 ? magnitude : -magnitude);
}

uint8_t alaw_to_mulaw(uint8_t alaw) {
  // The XOR clears the sign bit along with the inversion, so the index stays within 0 to 127. 0xD5
  // gives index 0, table value 1 and code 0xFE.
  return (alaw & 0x80) ? static_cast<uint8_t>(0xFF ^ kAlawToMulaw[alaw ^ 0xD5])
                       : static_cast<uint8_t>(0x7F ^ kAlawToMulaw[alaw ^ 0x55]);
}

// On success the descriptor stands at the first data byte. fmt is filled in only after the last
// step that can fail, so an error leaves it unchanged, though info may already hold text.
int snd_header_read(int fd, SampleFormat* fmt, char* info, int info_size) {
  uint8_t head[SND_HEADER_SIZE];
  if (fmt == nullptr || !read_full(fd, head, sizeof head)) return fail_at_start(fd, SND_READ_ERROR);
  if (kvx::get_le32(head) != SND_MAGIC) return fail_at_start(fd, SND_BAD_MAGIC);
  const EncodingRow* row = find_encoding(kvx::get_le32s(head + 12));
  if (row == nullptr) return fail_at_start(fd, SND_BAD_ENCODING);

  // An offset inside the header leaves no info text; the data then start
  // right after the header.
  const uint32_t offset = std::max<uint32_t>(kvx::get_le32(head + 4), SND_HEADER_SIZE);
  const uint32_t info_len = offset - SND_HEADER_SIZE;
  if (info != nullptr && info_size > 0) {
    // Leaves room for the terminator: with 40 bytes of text and an info_size of 16, 15 bytes are
    // read.
    const uint32_t n = std::min<uint32_t>(info_len, static_cast<uint32_t>(info_size - 1));
    if (!read_full(fd, info, n)) return fail_at_start(fd, SND_READ_ERROR);
    info[n] = '\0';
  }
  // An absolute seek, as the text may have been read in part or not at all.
  if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail_at_start(fd, SND_READ_ERROR);

  fmt->data_size = kvx::get_le32s(head + 8);
  fmt->rate = kvx::get_le32s(head + 16);
  fmt->channels = kvx::get_le32s(head + 20);
  fmt->coding = row->coding;
  fmt->samples_per_block = row->samples;
  fmt->bytes_per_block = row->bytes;
  return SND_OK;
}

int snd_header_write(int fd, const SampleFormat* fmt, const char* info, int length) {
  if (fmt == nullptr) return SND_BAD_ENCODING;
  // Looked up before anything is written, so a format without an encoding leaves the file
  // untouched.
  const int32_t encoding = encoding_for(*fmt);
  if (encoding == 0) return SND_BAD_ENCODING;
  if (info == nullptr || length < 0) length = 0;
  uint8_t head[SND_HEADER_SIZE];
  kvx::put_le32(head, SND_MAGIC);
  // The reader gets the text's length back by subtracting the header size, so no terminator is
  // needed in the file.
  kvx::put_le32(head + 4, static_cast<uint32_t>(SND_HEADER_SIZE + length));
  kvx::put_le32(head + 8, static_cast<uint32_t>(fmt->data_size));
  kvx::put_le32(head + 12, static_cast<uint32_t>(encoding));
  kvx::put_le32(head + 16, static_cast<uint32_t>(fmt->rate));
  kvx::put_le32(head + 20, static_cast<uint32_t>(fmt->channels));
  if (!write_full(fd, head, sizeof head)) return SND_WRITE_ERROR;
  if (length > 0 && !write_full(fd, info, static_cast<size_t>(length))) return SND_WRITE_ERROR;
  return SND_OK;
}
