#include "global/syc/sycdata_images.h"

#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "global/syc/sycdata_file_id.h"

namespace kvx {

struct StadImage {
  kvx::StadFileId file;
  bool derived = false;  // the bytes a loader parsed from the file, named by prefix (the tag)
  std::string prefix;
  size_t bytes = 0;
  int fd = -1;  // the memory file: prefix, then the file's bytes
  size_t length = 0;
  int users = 0;
  uint64_t unused_since = 0;  // when its last user went (the list's clock); 0 while used
};

namespace {

using Images = std::vector<std::unique_ptr<StadImage>>;

std::mutex g_mutex;
Images g_images;
StadKeepLimits g_limits = kStadImageKeepDefault;
uint64_t g_clock = 0;  // counts last users' releases

// Memory files of images let go, closed once the list's lock is given back
// (closing a large one frees its pages).
class Closing {
 public:
  Closing() = default;
  Closing(const Closing&) = delete;
  Closing& operator=(const Closing&) = delete;
  ~Closing() {
    for (int fd : m_fds) close(fd);
  }
  // Takes the image at it out of the list.
  void Take(Images::iterator it) {
    m_fds.push_back((*it)->fd);
    g_images.erase(it);
  }

 private:
  std::vector<int> m_fds;
};

uint64_t unused_since(const std::unique_ptr<StadImage>& image) { return image->unused_since; }

// Lets go of the unused images beyond the bound, oldest first.
void trim_unused(Closing* closing) {
  stad_trim_unused(
      g_images, g_limits, unused_since, [](const std::unique_ptr<StadImage>& image) { return image->length; },
      [&](Images::iterator it) { closing->Take(it); });
}

// Lets go of the unused images of an earlier version of the file.
void drop_outdated(const kvx::StadFileId& file, Closing* closing) {
  stad_drop_outdated(
      g_images, file, [](const std::unique_ptr<StadImage>& image) -> const StadFileId& { return image->file; },
      unused_since, [&](Images::iterator it) { closing->Take(it); });
}

// One user more of an image in the list.
StadImage* use(StadImage* image) {
  ++image->users;
  image->unused_since = 0;
  return image;
}

bool same_file(const StadImage& image, const struct stat& st) { return image.file == kvx::StadFileId::of(st); }

bool write_all(int fd, const void* data, size_t n, off_t at) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    at += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Copies bytes of from, from read_at on, into to at its file offset, inside
// the kernel (no pass through a buffer here: for a voice's files that was
// the larger part of a first channel's open); returns how many it copied,
// fewer when the files do not allow it.
size_t send_file_bytes(int from, int to, size_t bytes, off_t read_at) {
  size_t copied = 0;
  while (copied < bytes) {
    const ssize_t n = sendfile(to, from, &read_at, bytes - copied);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    copied += static_cast<size_t>(n);
  }
  return copied;
}

// Copies the first bytes of from into to, behind the prefix: in the kernel
// where it can, the rest through a buffer.
bool copy_file_bytes(int from, int to, size_t bytes, off_t at) {
  off_t read_at = 0;
  if (lseek(to, at, SEEK_SET) == at) {
    const size_t sent = send_file_bytes(from, to, bytes, 0);
    read_at += static_cast<off_t>(sent);
    at += static_cast<off_t>(sent);
    bytes -= sent;
  }
  if (bytes == 0) return true;
  std::vector<uint8_t> buffer(size_t{1} << 20);
  while (bytes > 0) {
    const ssize_t r = pread(from, buffer.data(), std::min(bytes, buffer.size()), read_at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    if (!write_all(to, buffer.data(), static_cast<size_t>(r), at)) return false;
    read_at += r;
    at += r;
    bytes -= static_cast<size_t>(r);
  }
  return true;
}

// A memory file of length bytes that fill writes; false (errno set) when
// it cannot be made.
bool make_memory_file(StadImage* image, size_t length, const std::function<bool(int fd)>& fill) {
  image->length = length;
  image->fd = memfd_create("kvx-static-data", MFD_CLOEXEC);
  if (image->fd < 0) return false;
  if (ftruncate(image->fd, static_cast<off_t>(length)) == 0 && fill(image->fd)) return true;
  const int error = errno != 0 ? errno : EIO;
  close(image->fd);
  image->fd = -1;
  errno = error;
  return false;
}

std::unique_ptr<StadImage> make_image(int fd, const struct stat& st, const void* prefix, size_t prefix_size,
                                      size_t bytes) {
  auto image = std::make_unique<StadImage>();
  image->file = kvx::StadFileId::of(st);
  image->prefix.assign(static_cast<const char*>(prefix), prefix_size);
  image->bytes = bytes;
  const bool made = make_memory_file(image.get(), prefix_size + bytes, [&](int to) {
    return write_all(to, prefix, prefix_size, 0) && copy_file_bytes(fd, to, bytes, static_cast<off_t>(prefix_size));
  });
  return made ? std::move(image) : nullptr;
}

StadImage* find_derived(const kvx::StadFileId& file, std::string_view tag) {
  for (const auto& image : g_images) {
    if (image->derived && image->file == file && image->prefix == tag) return image.get();
  }
  return nullptr;
}

}  // namespace

StadImage* stad_image_acquire(int fd, const void* prefix, size_t prefix_size, size_t bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < bytes) {
    errno = EINVAL;
    return nullptr;
  }
  Closing closing;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& image : g_images) {
    if (!image->derived && same_file(*image, st) && image->bytes == bytes && image->prefix.size() == prefix_size &&
        std::memcmp(image->prefix.data(), prefix, prefix_size) == 0) {
      return use(image.get());
    }
  }
  drop_outdated(kvx::StadFileId::of(st), &closing);
  std::unique_ptr<StadImage> image = make_image(fd, st, prefix, prefix_size, bytes);
  if (image == nullptr) return nullptr;
  image->users = 1;
  g_images.push_back(std::move(image));
  return g_images.back().get();
}

StadImage* stad_image_acquire_derived(const char* path, std::string_view tag, const StadImageMaker& make,
                                      bool* refused) {
  *refused = false;
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const kvx::StadFileId file = kvx::StadFileId::of(st);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (StadImage* image = find_derived(file, tag)) return use(image);
  }
  std::string bytes;
  if (!make(&bytes)) {
    *refused = true;
    return nullptr;
  }
  auto image = std::make_unique<StadImage>();
  image->file = file;
  image->derived = true;
  image->prefix = tag;
  image->bytes = bytes.size();
  const bool made = make_memory_file(image.get(), std::max<size_t>(bytes.size(), 1),
                                     [&](int to) { return write_all(to, bytes.data(), bytes.size(), 0); });
  if (!made) return nullptr;
  Closing closing;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (StadImage* kept = find_derived(file, tag)) {
    close(image->fd);
    return use(kept);
  }
  drop_outdated(file, &closing);
  image->users = 1;
  g_images.push_back(std::move(image));
  return g_images.back().get();
}

int stad_image_fd(const StadImage* image) { return image->fd; }

size_t stad_image_length(const StadImage* image) { return image->length; }

void stad_image_release(StadImage* image) {
  if (image == nullptr) return;
  Closing closing;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--image->users > 0) return;
  image->unused_since = ++g_clock;
  trim_unused(&closing);
}

StadKeepLimits stad_image_keep_limits(const StadKeepLimits& limits) {
  Closing closing;
  std::lock_guard<std::mutex> lock(g_mutex);
  const StadKeepLimits before = g_limits;
  g_limits = limits;
  trim_unused(&closing);
  return before;
}

int stad_image_users(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  int users = 0;
  for (const auto& image : g_images) {
    if (same_file(*image, st)) users += image->users;
  }
  return users;
}

size_t stad_image_count() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_images.size();
}

size_t stad_image_unused_count() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<size_t>(std::count_if(g_images.begin(), g_images.end(),
                                           [](const std::unique_ptr<StadImage>& image) { return image->users == 0; }));
}

}  // namespace kvx
