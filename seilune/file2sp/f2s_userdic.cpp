// The user dictionary of a French voice: a text file of word replacements
// named by the voice table (third field, found where the exception module
// finds it), loaded once per engine into static data with an access record
// of its own, so that its loaded form stays apart from the exception
// module's. No pass reads the bound entries yet.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/paths.h"
#include "global/syc/sycfile.h"
#include "seilune/file2sp/f2s_context.h"

namespace {

constexpr int kHeader = 16;
constexpr int kEntry = 32;
constexpr int kField = 16;
constexpr long kMostEntries = 1024;

// The dictionary file named for a voice, or "" for none.
std::string dictionary_file(SycProcess* process, int voice) {
  if (voice < 0 || voice >= SycEngineVoiceCount(process) || voice >= MAX_SYC_VOX) return "";
  const char* name = SycEngineVoices(process)[voice].user_dict;
  if (name[0] == '\0' || std::strcmp(name, "-") == 0) return "";
  const std::string root = kvx::data_root();
  const char* voice_dir = SycEngineVoiceDir(process);
  const char* dirs[3] = {voice_dir != nullptr ? voice_dir : "", root.c_str(), nullptr};
  char found[SYC_FIND_PATH_SIZE];
  return SycFindFileList(found, nullptr, name, dirs) == 1 ? found : "";
}

// The next blank- or tab-separated field of a line into a pstr[16].
const char* take_field(const char* p, uint8_t* field) {
  p += std::strspn(p, " \t");
  const size_t n = std::strcspn(p, " \t\r\n");
  field[0] = static_cast<uint8_t>(std::min<size_t>(n, kField - 1));
  std::memcpy(field + 1, p, field[0]);
  return p + n;
}

}  // namespace

int file2sp_load_userdic(SycProcess* process, int segment, SycStad* reference, intptr_t) {
  FILE* file = std::fopen(reference->path, "rt");
  if (file == nullptr) {
    SycMsg(process, SYC_LVL_ATTENTION, "file2sp, loadfile: impossible d'ouvrir l'userdic %s\n", reference->path);
    return 0;
  }
  char line[257];
  char* end = nullptr;
  const bool has_line = std::fgets(line, sizeof line, file) != nullptr;
  const long announced = has_line ? std::strtol(line, &end, 10) : 0;
  const bool numbered = has_line && end != line;
  if (numbered && announced <= 0) {
    SycMsg(process, SYC_LVL_ATTENTION, "file2sp, loadfile: userdic %s vide\n", reference->path);
    std::fclose(file);
    return 0;
  }
  if (announced > kMostEntries) {
    SycMsg(process, SYC_LVL_ATTENTION, "file2sp, loadfile: sizeof userdic %s invraisemblable (%ld)\n",
           reference->path, announced);
    std::fclose(file);
    return 0;
  }
  if (!numbered) {
    // Another module's format (or nothing): an empty dictionary.
    SycMsg(process, SYC_LVL_ATTENTION, "file2sp, loadfile: userdic %s vide\n", reference->path);
  }
  const long room = numbered ? announced : 0;
  const int32_t offset = SycStaticDataMalloc(process, segment, kHeader + kEntry * static_cast<size_t>(room));
  if (offset == 0) {
    SycMsg(process, SYC_LVL_ATTENTION, "file2sp, loadfile: allocation de memoire statique impossible pour l'userdic %s\n",
           reference->path);
    std::fclose(file);
    return 0;
  }
  auto* block = static_cast<uint8_t*>(SycStaticDataAddr(process, segment, offset));
  std::memset(block, 0, kHeader + kEntry * static_cast<size_t>(room));
  uint8_t* entries = block + kHeader;
  int32_t count = 0;
  while (count < room && std::fgets(line, sizeof line, file) != nullptr) {
    uint8_t* entry = entries + kEntry * count;
    take_field(take_field(line, entry), entry + kField);
    ++count;
  }
  std::fclose(file);
  // Sort by key: a small insertion sort over 32-byte entries.
  for (int32_t i = 1; i < count; ++i) {
    uint8_t moving[kEntry];
    std::memcpy(moving, entries + kEntry * i, kEntry);
    int32_t j = i;
    for (; j > 0 && UserDicCompare(entries + kEntry * (j - 1), moving) > 0; --j) {
      std::memcpy(entries + kEntry * j, entries + kEntry * (j - 1), kEntry);
    }
    std::memcpy(entries + kEntry * j, moving, kEntry);
  }
  std::memcpy(block, &count, sizeof count);
  reference->handle = offset;
  reference->state = SYC_STAD_LOADED;
  return 1;
}

bool F2sBindUserDic(int voice, UserDicRef* userDic, SycProcess* process) {
  *userDic = UserDicRef{0, nullptr};
  const bool kept = voice >= 0 && voice < 64 && ((SycEngineSwitchesOf(process)->userdic_voices >> voice) & 1u) != 0;
  const std::string path = kept ? dictionary_file(process, voice) : "";
  if (path.empty()) return true;
  SycStad* stad = SycGetStad(process, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  if (stad == nullptr || SycLoadStad(file2sp_load_userdic, process, SYC_STAD_EXEC, stad, 0) == 0 ||
      stad->state != SYC_STAD_LOADED) {
    SycMsg(process, SYC_LVL_ATTENTION, "Module %s, Impossible de charger l'userdic %s pour la voix #%d (%s):\n",
           F2S_NAME, path.c_str(), voice + 1, vox_name(process, voice));
    return false;
  }
  const auto* block = static_cast<const uint8_t*>(SycStaticDataAddr(process, SYC_STAD_EXEC, stad->handle));
  int32_t count = 0;
  std::memcpy(&count, block, sizeof count);
  *userDic = UserDicRef{count, count > 0 ? block + kHeader : nullptr};
  return true;
}

void UserDicValue(const uint8_t* entry, char* buffer) { PStrToC(entry + kField, buffer, kField); }
