// Locating the descriptor of a voice's unit dictionary and the files it
// names (see dicophon.h).
#include <cstring>
#include <string>

#include "base/paths.h"
#include "global/appl/dicophon.h"
#include "global/appl/resource.h"
#include "global/syc/sykimpl.h"

namespace {

// Finds a voice's unit-dictionary descriptor, loads it, and finds the files it names. Opening
// searches the configured resource directory first, then the default data directory, and runs the
// descriptor loader on the record found. The parsed block is afterwards reached through that
// record, and file names are looked up in one directory given by the caller.
constexpr const char* kDefaultDescriptor = "dicophon.dsc";

}  // namespace

// The "V1" entry wins over the general one; an empty string means neither is set.
std::string dicophon_resource_dir(SycProcess* engine, const char* key) {
  const char* dir = rsrc_get(engine, nullptr, "Syc", "Synthe", "V1", key, nullptr);
  if (dir == nullptr) dir = rsrc_get(engine, nullptr, "Syc", "Synthe", key, nullptr);
  return dir != nullptr ? dir : "";
}

// "a/b.dsc" gives "a"; a path without a slash gives an empty string.
std::string dicophon_directory(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

SycStad* dicophon_open_descriptor(SycProcess* engine, const char* name, const char* module) {
  if (std::strcmp(name, "-") == 0) name = kDefaultDescriptor;
  const std::string key = dicophon_resource_dir(engine, "DescDir");
  const std::string fallback = kvx::data_path(DICOPHON_DEFAULT_DIR);
  // The array borrows from key and fallback, so both strings must live through the search.
  const char* dirs[] = {key.c_str(), fallback.c_str(), nullptr};
  SycStad* stad = SycGetStadList(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, dirs);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "Impossible de localiser le descripteur de dicophone %s,", name);
    SycMsg(engine, SYC_LVL_INTERVENTION, " module %s.\n", module);
    return nullptr;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\tdescript. de dicophone\t%s\n", stad->path);
  if (SycLoadStad(dicophon_load_descriptor, engine, SYC_STAD_INIT, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_PERTE, "Impossible de lire le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  return stad;
}

// The handle is resolved only in the loaded state; before loading or after a failure the result is
// null.
const DicophonDesc* dicophon_descriptor(SycProcess* engine, const SycStad* stad) {
  return stad != nullptr && stad->state == SYC_STAD_LOADED
             ? static_cast<const DicophonDesc*>(SycStaticDataAddr(engine, SYC_STAD_INIT, stad->handle))
             : nullptr;
}

SycStad* dicophon_locate_file(SycProcess* engine, const std::string& directory, const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  const char* here[] = {directory.c_str(), nullptr};
  return SycGetStadList(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name, here);
}
