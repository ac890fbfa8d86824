// The user dictionary of a French voice: a text file of word replacements
// named by the voice table (third field, found where the exception module
// finds it), loaded once per engine into static data with an access record
// of its own, so that its loaded form stays apart from the exception
// module's. No pass reads the bound entries yet.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bounded.h"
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

constexpr int kLineSize = 257;  // a line of at most 256 characters and its end

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The next physical line without its newline; what passes the logical
// line's room is skipped (read, not kept), so that a long line stays one
// line. False at the end of the file.
bool physical_line(FILE* file, std::string* line, size_t room) {
  line->clear();
  bool any = false;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    any = true;
    if (c == '\n') return true;
    if (line->size() < room) line->push_back(static_cast<char>(c));
  }
  return any;
}

// A logical line without its comment and the white space at both ends
// into buffer (at most 256 characters); false when nothing is left.
bool finish_line(std::string logical, char (&buffer)[kLineSize]) {
  if (const size_t comment = logical.find("//"); comment != std::string::npos) logical.erase(comment);
  size_t first = 0, last = logical.size();
  while (first < last && is_white(logical[first])) ++first;
  while (last > first && is_white(logical[last - 1])) --last;
  if (first == last) return false;
  kvx::bounded_copy_n(buffer, sizeof buffer, logical.data() + first, last - first);
  return true;
}

// The next logical line as the description files' line reader gives it
// ("//" starts a comment, a trailing backslash continues the line, white
// space at both ends is removed, empty lines are skipped), at most 256
// characters: a longer line is cut, never read as two. False at the end.
bool dictionary_line(FILE* file, char (&buffer)[kLineSize]) {
  std::string logical;
  for (std::string physical; physical_line(file, &physical, kLineSize - 1);) {
    if (physical.compare(0, 2, "//") == 0) continue;
    if (!physical.empty() && physical.back() == '\\' && physical.find("//") == std::string::npos) {
      physical.pop_back();
      while (!physical.empty() && is_white(physical.back())) physical.pop_back();
      logical += physical + ' ';
      continue;
    }
    if (finish_line(logical + physical, buffer)) return true;
    logical.clear();
  }
  return finish_line(logical, buffer);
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
  char line[kLineSize];
  char* end = nullptr;
  const bool has_line = dictionary_line(file, line);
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
  while (count < room && dictionary_line(file, line)) {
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
