/*
 * Reads one setting per call through a new profile object, with a fallback passed along for the
 * key. Paths go through a fixed buffer and numbers through an integer lookup, whose results become
 * flags or a bounded capacity.
 */
#include "global/engchan/serverconf.h"

#include "base/cprofile.h"
#include "base/paths.h"

namespace kvx {

namespace {

constexpr int kPathSize = 256;  // at most 255 characters

std::string ReadPath(const char* key, const char* fallback) {
  char value[kPathSize] = {};
  CProfile profile;
  profile.GetString("PATH", key, fallback, value, kPathSize, server_conf_path().c_str());
  return value;
}

int ReadInt(const char* section, const char* key, int fallback) {
  CProfile profile;
  int status = 0;
  return profile.GetInt(section, key, fallback, status, server_conf_path().c_str());
}

}  // namespace

std::string server_conf_path() { return config_path("korvex.conf"); }

std::string server_data_dir() { return ReadPath("Data", "../Data"); }

std::string server_log_dir() { return ReadPath("Log", "."); }

bool server_catch_exceptions() { return ReadInt("DEBUG", "CatchExceptions", 1) != 0; }

bool server_allow_raw_command_line() { return ReadInt("DEBUG", "AllowRawCommandLine", 0) != 0; }

int server_capacity() {
  const int value = ReadInt("SERVER", "Capacity", kDefaultCapacity);
  // A configured 0 or -4 gives 1, while 999 passes unchanged and still equals kCapacityUnpaced.
  return value < 1 ? 1 : value;
}

}  // namespace kvx
