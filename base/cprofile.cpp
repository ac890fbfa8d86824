#include "base/cprofile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/bounded.h"

namespace {

// One read takes at most this many characters (a longer physical line
// continues as the next line).
constexpr int kLineRead = 254;
// Keys are compared on their first 255 characters.
constexpr int kKeyCompare = 255;
// Ctrl-Z ends a value.
constexpr char kEndOfFile = 26;

bool IsCommentStart(char c) {
  return c == '\0' || c == '\r' || c == '\n' || std::strchr("!#/:;\\", c) != nullptr;
}

// A name as it is compared: its first kKeyCompare characters, lower-cased.
using FoldedName = char[kKeyCompare + 1];

// Folds the first len characters of text (up to a NUL) into out.
void FoldCase(FoldedName& out, const char* text, size_t len) {
  out[0] = '\0';
  if (len > 0) CProfile::StrLowNCpy(out, text, static_cast<int>(len < kKeyCompare ? len : kKeyCompare), sizeof out);
}

// Compares the first len characters of a, ignoring case, with a folded name.
bool EqualsFolded(const char* a, size_t len, const FoldedName& name) {
  FoldedName folded;
  FoldCase(folded, a, len);
  return std::strcmp(folded, name) == 0;
}

bool FileExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

CProfile::CProfile() { m_fileName[0] = '\0'; }

CProfile::CProfile(const char* file) : CProfile() {
  if (file != nullptr) SetFileName(file);
}

CProfile::~CProfile() = default;

void CProfile::SetFileName(const char* file) {
  // A name cut to fit could name another file, so a name that does not fit
  // leaves the object without one.
  if (kvx::bounded_copy(m_fileName, sizeof m_fileName, file) >= sizeof m_fileName) m_fileName[0] = '\0';
}

void CProfile::PreferLocalCopy() {
  const char* slash = std::strrchr(m_fileName, '/');
  if (slash == nullptr) return;
  const std::string local = std::string("./") + (slash + 1);
  if (FileExists(local.c_str())) SetFileName(local.c_str());
}

int CProfile::GetString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                        const char* file, bool preferLocal) {
  if (file != nullptr) SetFileName(file);
  if (preferLocal) PreferLocalCopy();

  int result = PROFILE_NOT_FOUND;
  if (m_fileName[0] == '\0') {
    result = PROFILE_NO_FILE_NAME;
  } else if (!FileExists(m_fileName)) {
    result = PROFILE_NO_SUCH_FILE;
  } else {
    result = Scan(section, key, out, size);
  }

  if (result <= 0 && defaultValue != nullptr && out != nullptr && size > 0) {
    kvx::bounded_copy(out, static_cast<size_t>(size), defaultValue);
  }
  return result;
}

int CProfile::Scan(const char* section, const char* key, char* out, int size) const {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(m_fileName, "r"));
  if (!f) return PROFILE_CANNOT_OPEN;
  if (section == nullptr || section[0] == '\0' || key == nullptr || key[0] == '\0') {
    return PROFILE_BAD_SECTION_OR_KEY;
  }
  if (out == nullptr || size < 1) return PROFILE_NO_OUTPUT;

  // The wanted names are folded once, not at every line compared.
  FoldedName wantedSection;
  FoldedName wantedKey;
  FoldCase(wantedSection, section, kKeyCompare);
  FoldCase(wantedKey, key, kKeyCompare);
  bool inSection = false;
  char line[kLineRead + 1];
  while (std::fgets(line, sizeof line, f.get()) != nullptr) {
    const char* p = SkipSpaces(line);
    if (IsCommentStart(*p)) continue;

    if (*p == '[') {
      if (inSection) break;  // only the first section of the name counts
      const char* name = p + 1;
      const char* close = std::strchr(name, ']');
      // Without ']' the name runs to the end of the read, line end included.
      const size_t len = close != nullptr ? static_cast<size_t>(close - name) : std::strlen(name);
      inSection = EqualsFolded(name, len, wantedSection);
      continue;
    }
    if (!inSection) continue;

    const char* equals = std::strchr(p, '=');
    if (equals == nullptr) continue;
    if (!EqualsFolded(p, static_cast<size_t>(equals - p), wantedKey)) continue;

    const char* value = SkipSpaces(equals + 1);
    int n = 0;
    while (n < size - 1 && value[n] != '\0' && value[n] != '\r' && value[n] != '\n' && value[n] != kEndOfFile) {
      out[n] = value[n];
      ++n;
    }
    out[n] = '\0';
    return n;
  }
  return PROFILE_NOT_FOUND;
}

int CProfile::GetInt(const char* section, const char* key, int defaultValue, int& status, const char* file,
                     bool preferLocal) {
  char text[30];
  status = GetString(section, key, "", text, sizeof text, file, preferLocal);
  if (status <= 0) return defaultValue;

  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  if (hex && !std::isxdigit(static_cast<unsigned char>(*digits))) return defaultValue;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(digits, &end, hex ? 16 : 10);
  if (end == digits || errno == ERANGE) return defaultValue;
  // Hexadecimal values are bit patterns of 32 bits; decimal ones must fit.
  if (hex) return value <= 0xFFFFFFFFLL ? static_cast<int>(static_cast<unsigned int>(value)) : defaultValue;
  return (value >= INT32_MIN && value <= INT32_MAX) ? static_cast<int>(value) : defaultValue;
}

char* CProfile::SkipSpaces(char* s) { return const_cast<char*>(SkipSpaces(static_cast<const char*>(s))); }

const char* CProfile::SkipSpaces(const char* s) {
  if (s == nullptr) return s;
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

int CProfile::StrLowNCpy(char* dst, const char* src, int len, int size) {
  if (len <= 0 || size <= 0 || dst == nullptr || src == nullptr) return -1;
  const int limit = len < size - 1 ? len : size - 1;
  int n = 0;
  for (; n < limit && src[n] != '\0'; ++n) dst[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(src[n])));
  dst[n] = '\0';
  // Cut when characters of the wanted length were left over.
  return (n < len && src[n] != '\0') ? 0 : 1;
}
