/*
 * Loads the usable mode files of one directory into memory and answers lookups and wire images
 * from those records. A record's index is its position in the directory walk, skipped files not
 * counted, and GetItem, FindByCmd and Encode share that numbering.
 */
#include "server/modeenum.h"

#include <dirent.h>

#include <cstring>
#include <memory>
#include <utility>

#include "server/modefile.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

CModeEnum::CModeEnum(std::string dataDir) : m_dataDir(std::move(dataDir)) {}

int CModeEnum::Init() {
  m_modes.clear();
  std::unique_ptr<DIR, DirCloser> dir(opendir(m_dataDir.c_str()));
  if (!dir) return 0;
  int qualifying = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (!kvx::modefile::IsModeFileName(entry->d_name)) continue;
    const std::string path = m_dataDir + "/" + entry->d_name;
    if (!kvx::modefile::HasDataFile(path, m_dataDir)) continue;
    // Counted before the record is read: files that qualify but lack a required key still make the
    // result 1, even with no records.
    ++qualifying;
    TTSEMODEINFO mode;
    if (kvx::modefile::ReadModeInfo(path, mode)) m_modes.push_back(mode);
  }
  return qualifying > 0 ? 1 : 0;
}

const TTSEMODEINFO* CModeEnum::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &m_modes[static_cast<size_t>(index)];
}

const TTSEMODEINFO* CModeEnum::FindByCmd(const char* cmd, int* index) const {
  if (index != nullptr) *index = -1;
  if (cmd == nullptr) return nullptr;
  for (size_t i = 0; i < m_modes.size(); ++i) {
    // strncmp stops at the field's size, so the length test turns away a longer cmd that merely
    // begins with the field's contents.
    if (std::strncmp(m_modes[i].Cmd, cmd, sizeof m_modes[i].Cmd) == 0 && std::strlen(cmd) < sizeof m_modes[i].Cmd) {
      if (index != nullptr) *index = static_cast<int>(i);
      return &m_modes[i];
    }
  }
  return nullptr;
}

std::vector<unsigned char> CModeEnum::Encode(unsigned int index) const {
  const size_t count = m_modes.size();
  constexpr size_t kSize = kvx::wire::kModeInfoSize;
  if (index < count) {
    std::vector<unsigned char> image(kSize);
    EncodeModeInfo(m_modes[index], image.data());
    return image;
  }
  // With three records, 0 to 2 give one, 3 gives all and 4 gives nothing.
  if (index > count) return {};
  std::vector<unsigned char> image(count * kSize);
  for (size_t i = 0; i < count; ++i) EncodeModeInfo(m_modes[i], image.data() + i * kSize);
  return image;
}
