// The output file: header first, audio as given, header rewritten at the
// end; a file that is not finished does not stay behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "tests/bench/temp_dir.h"
#include "tools/wavegen/wave_file.h"
#include "tests/tools/support/wave_reader.h"

namespace kvx::wavegen {
namespace {

namespace fs = std::filesystem;

// These tests follow an output file through create(), append() and finish(), and look at what is
// on disk after each stage. The header first counts no audio and gets its sizes in finish(); an
// object destroyed before that removes its file. A failed append() is remembered, so every later
// step fails too. The format shared by the tests is taken from an optional without a check, so the
// voice name must keep a suffix that is recognised.
const WaveFormat kPcm16 = *wave_format_for_voice("tobiah16");

TEST(WaveOutputFile, HeaderCountsNothingUntilFinished) {
  test::TempDir dir;
  const std::string path = dir.file("out.wav");
  WaveOutputFile file;
  ASSERT_TRUE(file.create(path, kPcm16));
  const unsigned char audio[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(file.append(audio, sizeof audio));

  // The file is read while it is still open, so this also shows that append() leaves no audio
  // waiting in a buffer.
  const std::string before = dir.read("out.wav");
  ASSERT_EQ(before.size(), kWaveHeaderSize + 6);
  EXPECT_EQ(before.substr(0, 48), std::string(reinterpret_cast<const char*>(
                                                  encode_wave_header(kPcm16, 0).data()),
                                              48));
  ASSERT_TRUE(file.finish());

  const auto wave = test::read_wave_file(path);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->samples_per_sec, 16000u);
  EXPECT_EQ(wave->data, std::vector<uint8_t>(audio, audio + 6));
}

TEST(WaveOutputFile, BlocksAreWrittenAsReceivedInOrder) {
  test::TempDir dir;
  const std::string path = dir.file("out.wav");
  std::vector<uint8_t> expected;
  {
    WaveOutputFile file;
    ASSERT_TRUE(file.create(path, kPcm16));
    for (int block = 0; block < 3; ++block) {
      // Sizes of 1000, 1001 and 1002 bytes and contents that depend on the block make a swapped,
      // repeated or shortened block visible.
      std::vector<unsigned char> bytes(1000 + block);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + block);
      ASSERT_TRUE(file.append(bytes.data(), bytes.size()));
      expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(file.audio_bytes(), expected.size());
    ASSERT_TRUE(file.finish());
  }
  const auto wave = test::read_wave_file(path);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->data, expected);
}

TEST(WaveOutputFile, UnfinishedFileIsRemoved) {
  test::TempDir dir;
  const std::string path = dir.file("out.wav");
  {
    WaveOutputFile file;
    ASSERT_TRUE(file.create(path, kPcm16));
    const unsigned char audio[4] = {};
    ASSERT_TRUE(file.append(audio, sizeof audio));
  }
  // The inner scope has ended without finish(), so the destructor has done the removal.
  EXPECT_FALSE(fs::exists(path));
}

TEST(WaveOutputFile, NeverWritesThroughAnExistingNameOrLink) {
  test::TempDir dir;
  const std::string target = dir.write("precious.txt", "keep me");
  const std::string link = dir.file("out.wav");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  WaveOutputFile file;
  EXPECT_FALSE(file.create(link, kPcm16));
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
  EXPECT_TRUE(fs::is_symlink(link));  // a refused creation removes nothing

  WaveOutputFile other;
  // A plain file is refused just like a link: the name itself must be free.
  EXPECT_FALSE(other.create(target, kPcm16));
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
}

TEST(WaveOutputFile, FailedWriteIsNotCountedAndFailsTheFile) {
  test::TempDir dir;
  const std::string path = dir.file("out.wav");
  WaveOutputFile file;
  ASSERT_TRUE(file.create(path, kPcm16));
  // An audio size that would overflow the header's 32-bit sizes is refused
  // like a failed write.
  const unsigned char audio[2] = {};
  ASSERT_TRUE(file.append(audio, sizeof audio));
  // Two bytes are already counted, so the maximum on top of them is too much. The buffer holds
  // only two bytes, so the refusal has to come before any of it is read.
  EXPECT_FALSE(file.append(audio, static_cast<std::size_t>(kMaxAudioBytes)));
  EXPECT_TRUE(file.write_failed());
  EXPECT_EQ(file.audio_bytes(), 2u);
  // This block would fit by itself; it fails because of the earlier refusal.
  EXPECT_FALSE(file.append(audio, sizeof audio));
  EXPECT_FALSE(file.finish());
  // The object is still alive here, so it is finish() or the failure before it that removed the
  // file, not the destructor.
  EXPECT_FALSE(fs::exists(path));
}

TEST(WaveOutputFile, BlockCutShortByTheFileSizeLimitFailsTheFile) {
  test::TempDir dir;
  const std::string path = dir.file("out.wav");
  WaveOutputFile file;
  ASSERT_TRUE(file.create(path, kPcm16));

  // The system refuses writes past the limit (EFBIG instead of SIGXFSZ):
  // the block is only partly written.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process, and the test program with it; once ignored, the write
  // returns an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // With the 48-byte header already written, 52 of the block's 200 bytes still fit.
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::vector<unsigned char> block(200, 0x55);
  const bool appended = file.append(block.data(), block.size());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler hold for the whole process, so both are put back before any check
  // can fail or print.
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(appended);
  EXPECT_TRUE(file.write_failed());
  // The part of the block that did reach the file is not counted.
  EXPECT_EQ(file.audio_bytes(), 0u);
  EXPECT_FALSE(file.finish());
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace kvx::wavegen
