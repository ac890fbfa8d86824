// Name, version and comment of the engine's modules, and the name hash by
// which channel descriptions name them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "global/appl/task.h"
#include "global/syc/sycengine.h"

namespace {

// Breaks each module's descriptor text into name, version and comment and hashes the name.
// SycModuleVersionsBuild discards the previous table, then fills a new one parallel to
// engine->modules; SycModuleVersionsFree releases it using module_count, which must not change in
// between.
constexpr const char* kBlanks = " \t\n";

// Splits a descriptor text: first word, second word, the rest of the line.
void split_descriptor(const char* text, std::string& name, std::string& version, std::string& comment) {
  const char* p = text != nullptr ? text : "";
  p += std::strspn(p, kBlanks);
  size_t n = std::strcspn(p, kBlanks);
  name.assign(p, n);
  p += n;
  p += std::strspn(p, kBlanks);
  n = std::strcspn(p, kBlanks);
  version.assign(p, n);
  p += n;
  // Newlines are not skipped here, so a line that ends after the version gives an empty comment.
  // "abc 1.2 some text" gives "abc", "1.2" and "some text".
  p += std::strspn(p, " \t");
  comment.assign(p, std::strcspn(p, "\n"));
}

}  // namespace

uint32_t syc_module_hash(const char* name) {
  uint32_t h = 0;
  // "null" goes 110, 3637, 116492, 3727852. A character followed by seven or more others is
  // multiplied out of the 32 bits, so long names with the same last seven characters share a hash.
  for (const char* p = name; *p != '\0'; ++p) h = h * 32 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return h;
}

int SycModuleVersionsBuild(SycProcess* engine) {
  SycModuleVersionsFree(engine);
  if (engine->module_count <= 0) return 1;
  auto* versions = static_cast<SycModuleVersion*>(std::calloc(engine->module_count, sizeof(SycModuleVersion)));
  if (versions == nullptr) return 0;
  // The zeroed table is attached before it is filled, so SycModuleVersionsFree can release a
  // half-built one; free accepts the null entries.
  engine->versions = versions;
  for (int i = 0; i < engine->module_count; ++i) {
    std::string name, version, comment;
    split_descriptor(engine->modules[i].text, name, version, comment);
    versions[i].name = strdup(name.c_str());
    versions[i].version = strdup(version.c_str());
    versions[i].comment = strdup(comment.c_str());
    if (versions[i].name == nullptr || versions[i].version == nullptr || versions[i].comment == nullptr) return 0;
    versions[i].hash = syc_module_hash(versions[i].name);
  }
  return 1;
}

void SycModuleVersionsFree(SycProcess* engine) {
  if (engine->versions == nullptr) return;
  for (int i = 0; i < engine->module_count; ++i) {
    std::free(engine->versions[i].name);
    std::free(engine->versions[i].version);
    std::free(engine->versions[i].comment);
  }
  std::free(engine->versions);
  engine->versions = nullptr;
}
