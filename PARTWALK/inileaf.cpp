// Profile reader of the mail library.
#include "PARTWALK/inileaf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "PARTWALK/mailservices.h"
#include "base/bounded.h"

namespace {

// Looks up one value in an INI file, reading it from the top on each call and keeping nothing
// between calls. Section and key are compared in lower case, and the first fitting line of the
// first fitting section wins. The result is the length of the value, 0 when nothing fits, -1 when
// the file does not open and -2 for bad arguments.
constexpr int kPieceSize = 255;  // lines are read in pieces of 254 characters
constexpr size_t kKeyMax = 255;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

void copy_default(char* result, int size, const char* defaultText) {
  if (result != nullptr && size > 0) kvx::bounded_copy(result, static_cast<size_t>(size), defaultText ? defaultText : "");
}

// Empty lines count as comments too, since they start with a line end.
bool is_comment_start(char c) {
  return c == '\0' || c == '\n' || c == '\r' || std::strchr("#/;!:\\", c) != nullptr;
}

// Lower-cased, terminated copy of at most n bytes of text.
void lower_copy(char* dest, const char* text, size_t n) {
  CTools().StrLowNCpy(dest, text, static_cast<int>(n));
  dest[n] = '\0';
}

}  // namespace

char* CInileaf::Fr_SupBlancDebut(char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

char* CInileaf::Fr_Findchar(char* text, char c) {
  while (*text != '\0' && *text != c) ++text;
  return text;
}

int CInileaf::Fr_GetPrivateProfilString(const char* section, const char* key, const char* defaultText, char* result,
                                        int size, const char* path) {
  if (path == nullptr) return -2;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "rt"));
  if (!file) {
    copy_default(result, size, defaultText);
    return -1;
  }
  // Comes after the open, so a missing file gives the default and -1 even when section or key is
  // null. With -2 the result buffer is left untouched.
  if (section == nullptr || key == nullptr || defaultText == nullptr || result == nullptr || size < 1 ||
      *section == '\0' || *key == '\0' || *path == '\0' || std::strlen(key) > kKeyMax) {
    return -2;
  }

  char wantedKey[kKeyMax + 1];
  lower_copy(wantedKey, key, std::strlen(key));
  char wantedSection[kPieceSize];
  lower_copy(wantedSection, section, std::min(std::strlen(section), sizeof wantedSection - 1));

  bool inSection = false;
  char piece[kPieceSize];
  while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
    char* line = Fr_SupBlancDebut(piece);
    if (is_comment_start(*line)) continue;
    if (*line == '[') {
      // The next header ends the search; a later section of the same name is not looked at.
      if (inSection) break;
      char* name = line + 1;
      *Fr_Findchar(name, ']') = '\0';
      char lowered[kPieceSize];
      lower_copy(lowered, name, std::strlen(name));
      // A section name longer than a piece never matches.
      inSection = std::strlen(section) < sizeof wantedSection && std::strcmp(lowered, wantedSection) == 0;
      continue;
    }
    if (!inSection) continue;
    char* equals = Fr_Findchar(line, '=');
    if (*equals == '\0') continue;
    char lineKey[kPieceSize];
    lower_copy(lineKey, line, static_cast<size_t>(equals - line));
    // The wanted key needs only to occur in the text before "=". That lets "key =" with its blank
    // fit, but "name" also fits a line "username=", so the order of lines matters.
    if (std::strstr(lineKey, wantedKey) == nullptr) continue;

    const char* value = Fr_SupBlancDebut(equals + 1);
    int n = 0;
    // Stops at size - 1 to leave room for the terminator; a longer value is cut, and n is the cut
    // length.
    while (n < size - 1 && value[n] != '\0' && value[n] != '\n' && value[n] != '\r' && value[n] != '\x1A') {
      result[n] = value[n];
      ++n;
    }
    result[n] = '\0';
    // An empty value returns 0 as well, but with an empty result instead of the default text.
    return n;
  }
  copy_default(result, size, defaultText);
  return 0;
}
