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
  fd_ = fd;
  path_ = path;
  format_ = format;
  audio_bytes_ = 0;
  write_failed_ = false;
  if (!write_header_at_start(fd_, format_, 0)) {
    discard();
    return false;
  }
  return true;
}

bool WaveOutputFile::append(const unsigned char* data, std::size_t size) {
  if (fd_ < 0 || write_failed_) return false;
  // The audio follows the header, block after block.
  if (size > kMaxAudioBytes - audio_bytes_ ||
      !write_all_at(fd_, data, size, kWaveHeaderSize + audio_bytes_)) {
    write_failed_ = true;
    return false;
  }
  audio_bytes_ += size;
  return true;
}

bool WaveOutputFile::finish() {
  if (fd_ < 0) return false;
  if (write_failed_ ||
      !write_header_at_start(fd_, format_, static_cast<uint32_t>(audio_bytes_))) {
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    ::unlink(path_.c_str());
    return false;
  }
  path_.clear();
  return true;
}

void WaveOutputFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace kvx::wavegen
