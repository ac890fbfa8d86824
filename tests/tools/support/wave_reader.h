// The tests' own reader of RIFF WAVE files: walks the chunks and checks that
// the sizes agree with the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx::test {

struct WaveContent {
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t samples_per_sec = 0;
  uint32_t bytes_per_sec = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  std::vector<uint8_t> data;
};

// The content of a well-formed file: the RIFF size matches the file's size,
// a "fmt " chunk comes before a "data" chunk whose size matches the bytes
// after it. None otherwise (error says why).
std::optional<WaveContent> read_wave_file(const std::string& path, std::string* error = nullptr);

}  // namespace kvx::test
