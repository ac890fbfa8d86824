/*
 * Keeps one read-only mapping per file for the whole process. Acquiring looks the open file up by
 * device and inode and counts one user more, or else maps it into a region of its own and lists it
 * once both segments have passed their check. Releasing takes one user off and unmaps at zero.
 */
#include "global/syc/sycdata_mapping.h"

#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <mutex>

namespace kvx {
namespace {

std::mutex& mapping_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::list<std::unique_ptr<StadMapping>>& mapping_list() {
  static std::list<std::unique_ptr<StadMapping>> list;
  return list;
}

}  // namespace

MappingResult stad_mapping_acquire(int fd, const DatLayout& layout, StadMapping** out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return MappingResult::kMapFailed;
  std::lock_guard<std::mutex> lock(mapping_mutex());
  for (auto& m : mapping_list()) {
    if (m->device == st.st_dev && m->inode == st.st_ino) {
      ++m->users;
      *out = m.get();
      return MappingResult::kOk;
    }
  }
  auto m = std::make_unique<StadMapping>();
  m->device = st.st_dev;
  m->inode = st.st_ino;
  m->layout = layout;
  m->length = dat_end(layout);
  m->region = StadRegion::Reserve();
  if (!m->region || !m->region->MapFile(fd, m->length)) return MappingResult::kMapFailed;
  for (int i = 0; i < 2; ++i) {
    // Returning here destroys m, which unmaps the region, so a file that fails the check is never
    // listed.
    if (!dat_segment_valid(m->base(i), layout.size[i])) return MappingResult::kCorrupt;
  }
  m->region->SetHeapStart(m->length);
  m->users = 1;
  *out = m.get();
  mapping_list().push_back(std::move(m));
  return MappingResult::kOk;
}

void stad_mapping_release(StadMapping* mapping) {
  std::lock_guard<std::mutex> lock(mapping_mutex());
  auto& list = mapping_list();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.get() == mapping; });
  if (it == list.end()) return;
  // Erasing destroys the region with its heap, so pointers into either die with the last user.
  if (--(*it)->users <= 0) list.erase(it);
}

int stad_mapping_users(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return 0;
  std::lock_guard<std::mutex> lock(mapping_mutex());
  for (const auto& m : mapping_list()) {
    if (m->device == st.st_dev && m->inode == st.st_ino) return m->users;
  }
  return 0;
}

}  // namespace kvx
