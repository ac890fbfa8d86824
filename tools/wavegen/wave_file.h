// The WAVE file that wavegen fills while the audio arrives.
//
// The file is created with a header that counts no audio, the audio blocks
// are appended as they come, and finish() rewrites the header with the
// final count. A file that is not finished successfully is removed when the
// object goes away, so a failed run never leaves a file whose header
// disagrees with its contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/wavegen/wave_header.h"

namespace kvx::wavegen {

class WaveOutputFile {
 public:
  WaveOutputFile() = default;
  ~WaveOutputFile();
  WaveOutputFile(const WaveOutputFile&) = delete;
  WaveOutputFile& operator=(const WaveOutputFile&) = delete;

  // Creates a new file at path and writes the header with an audio size of
  // 0. The name must not exist any more (the caller removed an old file):
  // the file is created exclusively, so it is never opened through a link
  // or a file that someone else put there meanwhile. False on failure.
  bool create(const std::string& path, const WaveFormat& format);

  // Appends one block of audio. A block that cannot be written completely,
  // or that would make the audio too long for the header's size fields, is
  // not counted and marks the file as failed.
  bool append(const unsigned char* data, std::size_t size);

  // Rewrites the header with the audio count and closes the file. False
  // when the file failed before or the header or the close fail; the file
  // is then removed.
  bool finish();

  bool write_failed() const { return m_writeFailed; }
  uint64_t audio_bytes() const { return m_audioBytes; }

 private:
  void discard();

  int m_fd = -1;
  std::string m_path;
  WaveFormat m_format{};
  uint64_t m_audioBytes = 0;
  bool m_writeFailed = false;
};

}  // namespace kvx::wavegen
