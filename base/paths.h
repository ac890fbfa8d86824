// Resolution of the system's fixed locations.
//
// The installed defaults are /etc/quorel/korvex for configuration files and
// /usr/local/lib/synth for engine data. Two environment variables move these
// roots, so that tests and the demo run from a build tree without root:
//   KORVEX_CONF_DIR   replaces /etc/quorel/korvex
//   KORVEX_DATA_ROOT  replaces /usr/local/lib/synth
// Nothing else in the system spells these roots out; code that needs a fixed
// path asks this unit.
#pragma once

#include <string>

namespace kvx {

inline constexpr const char* kDefaultConfDir = "/etc/quorel/korvex";
inline constexpr const char* kDefaultDataRoot = "/usr/local/lib/synth";
inline constexpr const char* kConfDirEnv = "KORVEX_CONF_DIR";
inline constexpr const char* kDataRootEnv = "KORVEX_DATA_ROOT";

// The configuration directory (no trailing slash).
std::string config_dir();

// A file of the configuration directory: config_path("korvex.conf").
std::string config_path(const std::string& file_name);

// The engine data root (no trailing slash).
std::string data_root();

// Maps a default data location written with the installed root
// ("/usr/local/lib/synth/davedir") onto the current data root. Paths outside
// the installed root are returned unchanged.
std::string data_path(const std::string& installed_path);

}  // namespace kvx
