// Which file, in which version: what the process-wide stores of static data
// (file images, built tables) key a file on, so that a file replaced or
// changed on disk is read anew.
#pragma once

#include <sys/stat.h>

namespace kvx {

struct StadFileId {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static StadFileId of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

  bool operator==(const StadFileId& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

}  // namespace kvx
