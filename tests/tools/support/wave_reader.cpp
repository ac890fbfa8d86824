/*
 * Loads a whole WAVE file into memory, checks its RIFF header and walks the chunks until the data
 * chunk, filling a WaveContent on the way. Chunks of other kinds are skipped by their size, and
 * each refusal goes through fail().
 */
#include "tests/tools/support/wave_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "base/byteio.h"

namespace kvx::test {

namespace {

std::optional<WaveContent> fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<WaveContent> read_wave_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open " + path);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail(error, "not a RIFF WAVE file");
  }
  // The RIFF size leaves out the first 8 bytes: a file of 144 bytes has to say 136.
  if (get_le32(bytes.data() + 4) != bytes.size() - 8) {
    return fail(error, "RIFF size does not match the file size");
  }
  WaveContent content;
  bool have_format = false;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = get_le32(chunk + 4);
    const std::size_t body = pos + 8;
    // Subtracting keeps the sum of body and size from overflowing; body is within the file by the
    // loop's condition.
    if (size > bytes.size() - body) return fail(error, "chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail(error, "format chunk too short");
      const uint8_t* f = chunk + 8;
      content.format_tag = get_le16(f);
      content.channels = get_le16(f + 2);
      content.samples_per_sec = get_le32(f + 4);
      content.bytes_per_sec = get_le32(f + 8);
      content.block_align = get_le16(f + 12);
      content.bits_per_sample = get_le16(f + 14);
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return fail(error, "data chunk before the format chunk");
      // The data chunk has to end the file, so even a pad byte after it is refused.
      if (body + size != bytes.size()) return fail(error, "data size does not match the file");
      content.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body), bytes.end());
      return content;
    }
    // Chunks start at even offsets: a chunk at 12 with size 5 has its body at 20 and the next
    // chunk at 26.
    pos = body + size + (size & 1);
  }
  return fail(error, "no data chunk");
}

}  // namespace kvx::test
