/*
 * Works out the fixed directories from the environment on every call, so a changed variable takes
 * effect at the next call.
 */
#include "base/paths.h"

#include <cstdlib>
#include <cstring>

namespace kvx {
namespace {

std::string root_from_env(const char* env_name, const char* fallback) {
  const char* value = std::getenv(env_name);
  std::string root = (value != nullptr && value[0] != '\0') ? value : fallback;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace

std::string config_dir() { return root_from_env(kConfDirEnv, kDefaultConfDir); }

std::string config_path(const std::string& file_name) { return config_dir() + "/" + file_name; }

std::string data_root() { return root_from_env(kDataRootEnv, kDefaultDataRoot); }

std::string data_path(const std::string& installed_path) {
  const size_t n = std::strlen(kDefaultDataRoot);
  // The byte after the prefix must be a slash or the end: "/usr/local/lib/synth2/a" shares the
  // prefix but comes back unchanged.
  if (installed_path.compare(0, n, kDefaultDataRoot) == 0 &&
      (installed_path.size() == n || installed_path[n] == '/')) {
    return data_root() + installed_path.substr(n);
  }
  return installed_path;
}

}  // namespace kvx
