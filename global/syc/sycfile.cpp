// File search along a list of directories.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/bounded.h"
#include "global/syc/sycfile.h"

namespace {

// Turns a file name into the path of a readable file. An absolute name is tried as it stands, then
// its last component is looked for along the directories like a relative name. Each candidate
// built from a directory is resolved to its real path before it is accepted, and the first success
// ends the search.
constexpr size_t kCandidateLimit = 259;

void set_directory(char* directory, const char* path) {
  if (directory == nullptr) return;
  const char* slash = std::strrchr(path, '/');
  // "/d/a.lex" gives "/d"; "/a.lex" gives an empty directory.
  size_t n = slash ? static_cast<size_t>(slash - path) : 0;
  kvx::bounded_copy_n(directory, SYC_FIND_PATH_SIZE, path, n);
}

bool readable(const char* path) { return ::access(path, R_OK) == 0; }

// Tries one candidate: its real path when it resolves and is readable.
bool try_candidate(char* found, char* directory, const char* candidate) {
  char real[PATH_MAX];
  if (::realpath(candidate, real) == nullptr || !readable(real)) return false;
  // The resolved path can be longer than the candidate, so its length is checked again before it
  // goes into the caller's buffer.
  if (std::strlen(real) >= SYC_FIND_PATH_SIZE) return false;
  kvx::bounded_copy(found, SYC_FIND_PATH_SIZE, real);
  set_directory(directory, found);
  return true;
}

}  // namespace

int SycFindFileList(char* found, char* directory, const char* name, const char* const* dirs) {
  if (found == nullptr || name == nullptr) return 0;
  if (name[0] == '/') {
    if (std::strlen(name) < SYC_FIND_PATH_SIZE && readable(name)) {
      kvx::bounded_copy(found, SYC_FIND_PATH_SIZE, name);
      set_directory(directory, found);
      return 1;
    }
    const char* last = std::strrchr(name, '/');
    name = last + 1;
  }
  // Names starting with "./" or "../" are tried against the first directory only.
  const bool first_only = std::strncmp(name, "./", 2) == 0 || std::strncmp(name, "../", 3) == 0;
  for (int i = 0; dirs != nullptr && dirs[i] != nullptr; ++i) {
    const char* dir = dirs[i];
    char candidate[SYC_FIND_PATH_SIZE + 1];
    candidate[0] = '\0';
    // An empty directory leaves the name alone, relative to the current one; the test also keeps
    // the last-character index below from going under 0.
    if (dir[0] != '\0') {
      kvx::bounded_copy(candidate, sizeof candidate, dir);
      if (dir[std::strlen(dir) - 1] != '/') kvx::bounded_append(candidate, sizeof candidate, "/");
    }
    const size_t total = kvx::bounded_append(candidate, sizeof candidate, name);
    if (total < kCandidateLimit && try_candidate(found, directory, candidate)) return 1;
    if (first_only) break;
  }
  return 0;
}

int SycFindFile(char* found, char* directory, const char* name, const char* first, ...) {
  std::vector<const char*> dirs;
  // A null first means an empty list, and the variable arguments are then not read.
  if (first != nullptr) {
    dirs.push_back(first);
    va_list ap;
    va_start(ap, first);
    while (const char* dir = va_arg(ap, const char*)) dirs.push_back(dir);
    va_end(ap);
  }
  dirs.push_back(nullptr);
  return SycFindFileList(found, directory, name, dirs.data());
}

long file_size(int descriptor) {
  struct stat st;
  if (::fstat(descriptor, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}
