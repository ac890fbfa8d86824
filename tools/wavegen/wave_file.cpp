/*
 * Writes the audio with positioned writes, so the header at offset 0 can be rewritten without
 * moving a file position. create() must succeed before append() and finish(); an m_fd of -1 means
 * that no file is open. m_audioBytes gives both the offset of the next block and the final count
 * in the header.
 */
#include "tools/wavegen/wave_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kvx::wavegen {

namespace {

// Writes all bytes at offset; false on any failure.
bool write_all_at(int fd, const unsigned char* data, std::size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // pwrite may take fewer bytes than asked; the loop goes on with the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool write_header_at_start(int fd, const WaveFormat& format, uint32_t audio_bytes) {
  const auto header = encode_wave_header(format, audio_bytes);
  return write_all_at(fd, header.data(), header.size(), 0);
}

}  // namespace

WaveOutputFile::~WaveOutputFile() { discard(); }

bool WaveOutputFile::create(const std::string& path, const WaveFormat& format) {
  discard();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  m_fd = fd;
  m_path = path;
  m_format = format;
  m_audioBytes = 0;
  m_writeFailed = false;
  if (!write_header_at_start(m_fd, m_format, 0)) {
    discard();
    return false;
  }
  return true;
}

// Subtracting from the limit cannot wrap, as m_audioBytes never exceeds it. With 4294967255 bytes
// allowed and 4294967000 written, a block of 255 still fits and one of 256 does not.
bool WaveOutputFile::append(const unsigned char* data, std::size_t size) {
  if (m_fd < 0 || m_writeFailed) return false;
  // The audio follows the header, block after block.
  if (size > kMaxAudioBytes - m_audioBytes ||
      !write_all_at(m_fd, data, size, kWaveHeaderSize + m_audioBytes)) {
    // Part of the block may already be in the file, so the failure sticks: later appends are
    // refused and finish() discards the file.
    m_writeFailed = true;
    return false;
  }
  m_audioBytes += size;
  return true;
}

bool WaveOutputFile::finish() {
  if (m_fd < 0) return false;
  if (m_writeFailed ||
      !write_header_at_start(m_fd, m_format, static_cast<uint32_t>(m_audioBytes))) {
    discard();
    return false;
  }
  const int fd = m_fd;
  // Cleared before the close, so the destructor does not close the descriptor a second time.
  m_fd = -1;
  if (::close(fd) != 0) {
    ::unlink(m_path.c_str());
    return false;
  }
  m_path.clear();
  return true;
}

void WaveOutputFile::discard() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_path.c_str());
  m_path.clear();
}

}  // namespace kvx::wavegen
