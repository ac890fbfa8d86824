// Loading and splitting of the Polish transcriber's dictionaries.
#include "vistrel/pphon/php_dict.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSource = "vistrel/pphon/php_dict";

// Common exit for the failures of pphp_load_dict: closes the file if one was opened, reports the
// path, and supplies the 0 that the loader returns.
int failed(SycProcess* engine, SycStad* stad, const char* message, std::FILE* file) {
  if (file != nullptr) std::fclose(file);
  SycMsg(engine, SYC_LVL_ATTENTION, message, stad->path);
  return 0;
}

}  // namespace

int pphp_load_dict(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  // Failure is recorded first, so an early return leaves the record failed with handle 0; only a
  // complete read changes that.
  stad->state = SYC_STAD_FAILED;
  stad->handle = 0;
  std::FILE* file = std::fopen(stad->path, "rb");
  if (file == nullptr) return failed(engine, stad, "EXCEPT : Erreur ouverture fichier %s\n", nullptr);
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  // The cap keeps size + 2 well inside 32 bits, and the same test catches the -1 left by a failed
  // seek or ftell.
  if (size < 0 || size > INT32_MAX / 2 || std::fseek(file, 0, SEEK_SET) != 0) {
    return failed(engine, stad, "EXCEPT: Erreur de lecture du fichier des exceptions de %s\n", file);
  }
  const int32_t offset = SycStaticDataMalloc(engine, segment, static_cast<size_t>(size) + 2);
  auto* data = static_cast<char*>(SycStaticDataAddr(engine, segment, offset));
  if (data == nullptr) {
    return failed(engine, stad, "EXCEPT: Erreur reservation memoire statique pour le fichier des exceptions de %s\n",
                  file);
  }
  if (std::fread(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
    return failed(engine, stad, "EXCEPT: Erreur de lecture du fichier des exceptions de %s\n", file);
  }
  std::fclose(file);
  data[size] = '\0';
  // The handle is an offset into the segment, not an address; SycStaticDataAddr turns it into a
  // pointer.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

void pphp_unload_dict(int, SycStad* stad, SycProcess*) {
  stad->handle = 0;
  stad->state = SYC_STAD_NOT_LOADED;
}

int pphp_split_lines(SycProcess* engine, const char* text, char* rows, int32_t* lengths, int capacity, int width,
                     const char* file) {
  int count = 0;
  const char* at = text;
  while (*at != '\0') {
    while (*at == '\r' || *at == '\n') ++at;
    if (*at == '\0') break;
    const size_t length = std::strcspn(at, "\r\n");
    // A row needs a byte for its NUL: with width 81, a line of 80 characters fits and one of 81 is
    // skipped. Testing this before the capacity means a long line uses up no row.
    if (length >= static_cast<size_t>(width)) {
      if (engine != nullptr) {
        SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): %s: a line of %zu characters skipped (rows hold %d)\n", kSource,
               __LINE__, file, length, width - 1);
      }
    } else if (count == capacity) {
      if (engine != nullptr) {
        SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): %s: more than %d rows, the rest is not read\n", kSource, __LINE__,
               file, capacity);
      }
      break;
    } else {
      char* row = rows + static_cast<ptrdiff_t>(count) * width;
      // Clearing the full width ends the text with a NUL and removes what an earlier split left
      // there.
      std::memset(row, 0, static_cast<size_t>(width));
      std::memcpy(row, at, length);
      lengths[count] = static_cast<int32_t>(length);
      ++count;
    }
    // Reached after a skipped line too; at then stands on a line break or the final NUL.
    at += length;
  }
  return count;
}
