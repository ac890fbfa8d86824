// G.711 conversions and the audio header.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/byteio.h"
#include "global/appl/sampfmt.h"

namespace {

// A-law as G.711 defines it: 13-bit magnitude (the sample >> 3, negative
// samples offset by one), chord = position of the leading one above bit 4,
// four step bits, even bits inverted, sign bit 1 for positive values.
uint8_t g711_alaw(int sample) {
  const bool positive = sample >= 0;
  // The offset lets both signs use the same range: -1 >> 3 is -1, giving 0, and -32768 >> 3 is
  // -4096, giving 4095, the same as for 32767.
  int m = positive ? (sample >> 3) : (-(sample >> 3) - 1);
  if (m > 4095) m = 4095;
  int chord = 0;
  // The search starts at the top, so the first hit is the leading one: 4095 reaches 16 << 7 = 2048
  // and gets chord 7, while anything below 32 stays in chord 0.
  for (int e = 7; e >= 1; --e)
    if (m >= (16 << e)) {
      chord = e;
      break;
    }
  // Chords 0 and 1 share the same step width, hence the shift by 1 in both: 20 gives step 10 in
  // chord 0, 40 gives step 4 in chord 1.
  const int step = chord == 0 ? (m >> 1) & 15 : (m >> chord) & 15;
  const int code = (positive ? 0x80 : 0) | (chord << 4) | step;
  return static_cast<uint8_t>(code ^ 0x55);
}

// Adds half a step, so the result is the middle of the interval; from segment 1 on, 0x108 also
// restores the leading one. 0xAA becomes 0xFF, then (240 + 264) << 6 = 32256.
int alaw_decode(uint8_t a) {
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  const int seg = (a & 0x70) >> 4;
  if (seg == 0)
    t += 8;
  else
    t = (t + 0x108) << (seg - 1);
  return (a & 0x80) ? t : -t;
}

// The bias 0x84 is added before the shift and taken off afterwards. 0x80 inverts to 0x7F, then
// (120 + 132) << 7 = 32256, less 132 is 32124. After the inversion a set top bit means negative.
int mulaw_decode(uint8_t u) {
  u = static_cast<uint8_t>(~u);
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return (u & 0x80) ? (0x84 - t) : (t - 0x84);
}

TEST(Alaw, AllSamplesFollowG711) {
  // The counter is an int because an int16_t could never exceed 32767 and the loop would not end.
  for (int s = -32768; s <= 32767; ++s)
    ASSERT_EQ(linear_to_alaw(static_cast<int16_t>(s)), g711_alaw(s)) << s;
  EXPECT_EQ(linear_to_alaw(0), 0xd5);
  // Samples 0 to 15 share the first step, so 1 gives the same code as 0.
  EXPECT_EQ(linear_to_alaw(1), 0xd5);
  EXPECT_EQ(linear_to_alaw(32767), 0xaa);
  EXPECT_EQ(linear_to_alaw(-32768), 0x2a);
}

TEST(AlawToMulaw, KeepsTheLevel) {
  // Fixed points of the G.711 conversion table.
  EXPECT_EQ(alaw_to_mulaw(0xd5), 0xfe);  // smallest positive step
  EXPECT_EQ(alaw_to_mulaw(0x55), 0x7e);  // smallest negative step
  EXPECT_EQ(alaw_to_mulaw(0xaa), 0x80);  // largest positive
  EXPECT_EQ(alaw_to_mulaw(0x2a), 0x00);  // largest negative
  for (int a = 0; a < 256; ++a) {
    const uint8_t u = alaw_to_mulaw(static_cast<uint8_t>(a));
    const int la = alaw_decode(static_cast<uint8_t>(a));
    const int lu = mulaw_decode(u);
    // No A-law code expands to 0, its smallest level being 8, so comparing with 0 tells the sign
    // on that side.
    ASSERT_EQ(la > 0, lu > 0) << a;  // sign kept
    // Within one mu-law step of the A-law level (steps grow with the level).
    ASSERT_LE(std::abs(std::abs(la) - std::abs(lu)), std::max(16, std::abs(la) / 8)) << a;
  }
}

class SndHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/kvx_sndXXXXXX";
    fd_ = mkstemp(path);
    ASSERT_GE(fd_, 0);
    // The name goes at once, but the file lives on until the descriptor is closed, so nothing is
    // left behind even when a test fails.
    unlink(path);
  }
  void TearDown() override { close(fd_); }

  void write_raw(const uint8_t* bytes, size_t n) {
    // Truncating first keeps the tail of a longer earlier file from completing a short one. pwrite
    // does not move the file position, so the rewind is what sets the reader to the start.
    ASSERT_EQ(ftruncate(fd_, 0), 0);
    ASSERT_EQ(pwrite(fd_, bytes, n, 0), static_cast<ssize_t>(n));
    lseek(fd_, 0, SEEK_SET);
  }

  int fd_ = -1;
};

TEST_F(SndHeader, WriteReadRoundTrip) {
  const SampleFormat out{16000, 1, 2, 1, SAMPLE_LINEAR, 4000};
  ASSERT_EQ(snd_header_write(fd_, &out, "hello", 5), SND_OK);
  // This writes at the current position, so it also checks that the header writer stops right
  // behind the info text.
  ASSERT_EQ(write(fd_, "DATA", 4), 4);
  lseek(fd_, 0, SEEK_SET);

  SampleFormat in{};
  char info[16];
  ASSERT_EQ(snd_header_read(fd_, &in, info, sizeof info), SND_OK);
  EXPECT_EQ(in.rate, 16000);
  EXPECT_EQ(in.samples_per_block, 1);
  EXPECT_EQ(in.bytes_per_block, 2);
  EXPECT_EQ(in.channels, 1);
  EXPECT_EQ(in.coding, SAMPLE_LINEAR);
  // The header claims 4000 bytes while 4 follow: the size is passed on as stored and not compared
  // with the file.
  EXPECT_EQ(in.data_size, 4000);
  EXPECT_STREQ(info, "hello");
  char data[4];
  ASSERT_EQ(read(fd_, data, 4), 4);  // left at the sample data
  EXPECT_EQ(std::memcmp(data, "DATA", 4), 0);
}

TEST_F(SndHeader, EncodingsOfRecords) {
  // The encoding depends on the coding and the byte width together: linear samples give 2, 4 or 5
  // for 1, 3 or 4 bytes.
  struct Case {
    int32_t coding, bytes, encoding;
  } cases[] = {{SAMPLE_MULAW, 1, 1},  {SAMPLE_ALAW, 1, 27}, {SAMPLE_LINEAR, 1, 2},
               {SAMPLE_LINEAR, 3, 4}, {SAMPLE_LINEAR, 4, 5}, {SAMPLE_FLOAT, 8, 7},
               {SAMPLE_G721, 1, 23},  {SAMPLE_HNM, 2, 60},  {SAMPLE_P48, 3, 48}};
  for (const Case& c : cases) {
    const SampleFormat f{8000, 1, c.bytes, 1, c.coding, 0};
    ASSERT_EQ(ftruncate(fd_, 0), 0);
    // Truncating leaves the position where it was; without the rewind the next header would start
    // behind a gap of zeros.
    lseek(fd_, 0, SEEK_SET);
    ASSERT_EQ(snd_header_write(fd_, &f, nullptr, 0), SND_OK);
    uint8_t head[24];
    ASSERT_EQ(pread(fd_, head, 24, 0), 24);
    EXPECT_EQ(kvx::get_le32(head), SND_MAGIC);
    // Without info text the data begin directly after the 24-byte header.
    EXPECT_EQ(kvx::get_le32(head + 4), 24u);
    EXPECT_EQ(kvx::get_le32s(head + 12), c.encoding) << c.coding << "/" << c.bytes;
  }
  const SampleFormat bad{8000, 1, 5, 1, SAMPLE_LINEAR, 0};
  ASSERT_EQ(ftruncate(fd_, 0), 0);
  EXPECT_NE(snd_header_write(fd_, &bad, nullptr, 0), SND_OK);
  EXPECT_EQ(lseek(fd_, 0, SEEK_END), 0);  // nothing written
}

TEST_F(SndHeader, ReadFailuresRewind) {
  uint8_t head[24] = {};
  kvx::put_le32(head, SND_MAGIC);
  kvx::put_le32(head + 4, 24);
  kvx::put_le32(head + 12, 25);
  write_raw(head, sizeof head);
  SampleFormat f{};
  EXPECT_EQ(snd_header_read(fd_, &f, nullptr, 0), SND_BAD_ENCODING);
  // After a failure the file stands at its start again, so a caller can read the same bytes in
  // another way.
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), 0);

  // The encoding is still the refused 25, yet the result is the bad magic, so the magic is checked
  // first.
  kvx::put_le32(head, 0x12345678);
  write_raw(head, sizeof head);
  EXPECT_EQ(snd_header_read(fd_, &f, nullptr, 0), SND_BAD_MAGIC);
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), 0);

  // The magic is still wrong as well; a header cut to 10 bytes is reported before any of its
  // fields is judged.
  write_raw(head, 10);
  EXPECT_EQ(snd_header_read(fd_, &f, nullptr, 0), SND_READ_ERROR);
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), 0);
}

TEST_F(SndHeader, InfoCopyIsBounded) {
  uint8_t file[24 + 12] = {};
  kvx::put_le32(file, SND_MAGIC);
  kvx::put_le32(file + 4, 36);
  kvx::put_le32(file + 12, 1);
  std::memcpy(file + 24, "long info!!!", 12);
  write_raw(file, sizeof file);
  SampleFormat f{};
  char info[5];
  ASSERT_EQ(snd_header_read(fd_, &f, info, sizeof info), SND_OK);
  EXPECT_STREQ(info, "long");
  // The info is cut to four characters and a terminator, but the file position still moves past
  // all of it, to 24 + 12 = 36.
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), 36);

  // An offset inside the header: no info, the data follow the header.
  kvx::put_le32(file + 4, 8);
  write_raw(file, sizeof file);
  char big[64];
  // The fill makes sure the empty string below was written by the call.
  std::memset(big, 'x', sizeof big);
  ASSERT_EQ(snd_header_read(fd_, &f, big, sizeof big), SND_OK);
  EXPECT_STREQ(big, "");
  EXPECT_EQ(lseek(fd_, 0, SEEK_CUR), 24);
}

}  // namespace

namespace {

TEST(AlawExpansion, EveryCodeExpandsToTheMiddleOfItsInterval) {
  // This code covers samples 0 to 15 and 0xAA covers 31744 to 32767, so their middles are 8 and
  // 32256.
  EXPECT_EQ(alaw_to_linear(0xD5), 8);
  EXPECT_EQ(alaw_to_linear(0x55), -8);
  EXPECT_EQ(alaw_to_linear(0xAA), 32256);  // the largest code
  EXPECT_EQ(alaw_to_linear(0x2A), -32256);
  for (int code = 0; code < 256; ++code) {
    const int16_t sample = alaw_to_linear(static_cast<uint8_t>(code));
    // Expanding and coding again must give the same code, both with the library's coder and with
    // the independent one above.
    EXPECT_EQ(linear_to_alaw(sample), code) << code;
    EXPECT_EQ(g711_alaw(sample), code) << code;
  }
}

}  // namespace
