// The real data of the set-up (see setup_data.h).
#include "tests/bench/setup_data.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvx::test {

namespace {

namespace fs = std::filesystem;

// The value of an environment variable, or fallback when it is unset or empty.
std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // The value is copied into the returned string, so a later setenv cannot change it.
  return value != nullptr && *value != '\0' ? value : fallback;
}

constexpr const char* kRunSetUp = "run the set-up (scripts/setup.sh; scripts/test.sh runs it)";

}  // namespace

std::string download_cache() { return env_or("KORVEX_DEB_CACHE", KVX_SOURCE_DIR "/cache/debs"); }

std::string cached_deb(const std::string& package) {
  std::string best;
  std::error_code ec;
  // With the error code, a cache folder that cannot be opened gives an empty loop and so "", not
  // an exception.
  for (const auto& entry : fs::directory_iterator(download_cache(), ec)) {
    const std::string name = entry.path().filename().string();
    // The underscore ends the package name: "festlex-cmu" takes festlex-cmu_2.4-1.deb but not
    // festlex-cmudict_1.0.deb.
    if (name.rfind(package + "_", 0) == 0 && entry.path().extension() == ".deb")
      best = std::max(best, entry.path().string());
  }
  return best;
}

std::string missing_package(const std::string& package) {
  std::ifstream note(download_cache() + "/" + package + ".unavailable");
  std::string reason;
  // Only the first line of the note is quoted; a missing or empty note falls through to the
  // general message.
  if (note && std::getline(note, reason))
    return package + " could not be fetched by the set-up: " + reason;
  return package + " is not in the download cache " + download_cache() + ": " + kRunSetUp;
}

std::string converted_lexicon_folder() {
  return env_or("KORVEX_DATA_ROOT", KVX_SOURCE_DIR "/out/synth") + "/english/data";
}

std::string missing_lexicon() {
  // The first package absent from the cache is the one reported; with both there, what is lacking
  // is the conversion.
  for (const char* package : {"festlex-cmu", "festlex-poslex"}) {
    if (cached_deb(package).empty()) return "no converted English lexicon: " + missing_package(package);
  }
  return "no converted English lexicon in " + converted_lexicon_folder() + ": " + kRunSetUp;
}

}  // namespace kvx::test
