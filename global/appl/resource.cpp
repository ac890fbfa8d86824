/*
 * Reads a text file of keys and values into a linked chain in the engine's static data and looks
 * values up in it. rsrc_init finds the file and passes rsrc_load to the static-data loader;
 * rsrc_load splits each line and appends it to the chain, and rsrc_get walks the chain from its
 * header. The links are offsets, not pointers, with 0 as the end of the chain and as the sign of
 * failure. Until rsrc_init has stored the header's offset, lookups give null.
 */
#include "global/appl/resource.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/paths.h"
#include "global/appl/standard.h"
#include "global/syc/sycengine.h"

namespace {

constexpr const char* kSource = "global/appl/resource";
constexpr const char* kDefaultName = "rsrc.dsc";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Splits a line into key and value in place: at the first ":" (white space
// around it removed), else at the first white space.
void split_property(char* line, char** key, char** value) {
  *key = line;
  char* colon = std::strchr(line, ':');
  // A colon anywhere in the line wins over white space: "a.b : x y" gives key "a.b" and value "x
  // y", while "a.b x y" is cut at its first blank.
  char* cut = colon != nullptr ? colon : line + std::strcspn(line, " \t\r\n\f\v");
  // At the end of the line rest stays on the terminator, so a line without a separator gets an
  // empty value instead of reading past the buffer.
  char* rest = *cut != '\0' ? cut + 1 : cut;
  for (char* end = cut; end > line && is_space(end[-1]);) *--end = '\0';
  *cut = '\0';
  while (is_space(*rest)) ++rest;
  *value = rest;
}

// The directory of the resource file: its path up to and including the last
// "/", or "./".
std::string directory_of(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? std::string(path, slash + 1) : std::string("./");
}

SycRsrcProperty* property_at(SycProcess* engine, int segment, int32_t offset) {
  return static_cast<SycRsrcProperty*>(SycStaticDataAddr(engine, segment, offset));
}

// Appends one property after last; its offset, 0 when static memory ran out.
int32_t add_property(SycProcess* engine, int segment, int32_t last, const char* key, const char* value) {
  const int32_t offset = SycStaticDataCalloc(engine, segment, 1, sizeof(SycRsrcProperty));
  if (offset == 0) return 0;
  const int32_t key_offset = SycStaticDataStrdup(engine, segment, key);
  // A failed key skips the value's allocation, so the one test below covers both strings.
  const int32_t value_offset = key_offset != 0 ? SycStaticDataStrdup(engine, segment, value) : 0;
  if (value_offset == 0) return 0;
  // The address is taken after the strings are stored, so no pointer is held across the
  // allocations.
  SycRsrcProperty* p = property_at(engine, segment, offset);
  p->key = key_offset;
  p->value = value_offset;
  p->next = 0;
  // Linked last, when the record is complete; a property that failed halfway is never reached from
  // the chain. The header has no predecessor and passes 0.
  if (last != 0) property_at(engine, segment, last)->next = offset;
  return offset;
}

const char* text_at(SycProcess* engine, int32_t offset) {
  const char* text = static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_INIT, offset));
  return text != nullptr ? text : "";
}

}  // namespace

int rsrc_load(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  FILE* file = std::fopen(stad->path, "re");
  if (file == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Impossible to open ressource file %s\n", stad->path);
    return 0;
  }
  SycMsg(engine, SYC_LVL_TRACE, "Ressources in\t\t\t%s\n", stad->path);
  // The header comes before any line is read, so even an empty file gives a valid chain that holds
  // its directory.
  const int32_t header = add_property(engine, segment, 0, "", directory_of(stad->path).c_str());
  if (header == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Impossible to get static memory for \n ressource file header\n\t%s\n",
           stad->path);
    std::fclose(file);
    return 0;
  }
  char buffer[SYC_RSRC_LINE_SIZE];
  int32_t last = header;
  while (char* line = fgetuns(engine, buffer, sizeof buffer, file)) {
    char* key;
    char* value;
    split_property(line, &key, &value);
    last = add_property(engine, segment, last, key, value);
    if (last == 0) {
      SycMsg(engine, SYC_LVL_ATTENTION, "missing static memory for ressource file\n\t%s\n", stad->path);
      std::fclose(file);
      // Freed from the header's offset, since last is already 0 here.
      SycStaticDataFree(engine, segment, header);
      stad->state = SYC_STAD_FAILED;
      return 0;
    }
  }
  std::fclose(file);
  stad->handle = header;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

int rsrc_init(SycProcess* engine, const char* name) {
  if (engine == nullptr || engine->stad == nullptr) return 0;
  SycStaticData* sd = engine->stad;
  if (name == nullptr || name[0] == '\0') name = kDefaultName;
  const std::string data_dir = kvx::data_root();
  // Set before the search, so the data root stays the resource directory when no file is found; a
  // loaded file replaces it with its own directory.
  kvx::bounded_copy(sd->rsrc_dir, sizeof sd->rsrc_dir, data_dir.c_str());
  sd->rsrc_header = 0;
  SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, "", data_dir.c_str(), nullptr);
  if (stad == nullptr) return 1;
  if (SycLoadStad(rsrc_load, engine, SYC_STAD_INIT, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_PERTE, "Impossible read of ressources file %s\n", stad->path);
    return 0;
  }
  sd->rsrc_header = stad->handle;
  kvx::bounded_copy(sd->rsrc_dir, sizeof sd->rsrc_dir,
                    text_at(engine, property_at(engine, SYC_STAD_INIT, stad->handle)->value));
  return 1;
}

const char* rsrc_get(SycProcess* engine, char* directory, const char* word, ...) {
  SycStaticData* sd = engine != nullptr ? engine->stad : nullptr;
  if (directory != nullptr) {
    const char* dat = SycStaticDataFilePath(engine);
    const char* dir = dat != nullptr ? dat : sd != nullptr ? sd->rsrc_dir : nullptr;
    kvx::bounded_copy(directory, SYC_PATH_SIZE, dir != nullptr ? dir : kvx::data_root().c_str());
  }
  char path[SYC_RSRC_LINE_SIZE] = "";
  size_t length = 0;
  va_list ap;
  va_start(ap, word);
  // Words "a" and "b" join to "a.b". A null first word ends the loop at once, and the empty path
  // then matches the header's empty key.
  for (const char* w = word; w != nullptr; w = va_arg(ap, const char*)) {
    length = w == word ? kvx::bounded_append(path, sizeof path, w)
                       : kvx::bounded_appendf(path, sizeof path, ".%s", w);
    if (length >= sizeof path) break;
  }
  va_end(ap);
  // A path that was cut is not looked up, as it could match a different, shorter key.
  if (length >= sizeof path) {
    SycMsgWhere(nullptr, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "Ressource request for too much long properties list\n");
    return nullptr;
  }
  if (sd == nullptr || sd->rsrc_header == 0) return nullptr;
  for (int32_t offset = sd->rsrc_header; offset != 0;) {
    const SycRsrcProperty* p = property_at(engine, SYC_STAD_INIT, offset);
    // The first match wins, so of two lines with the same key the earlier one counts. The result
    // points into static data and is not the caller's to free.
    if (std::strcmp(text_at(engine, p->key), path) == 0) return text_at(engine, p->value);
    offset = p->next;
  }
  return nullptr;
}
