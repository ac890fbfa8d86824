// The server's own settings in korvex.conf, read in one place.
//
//   [SERVER] Capacity     pacing capacity: the maximum number of engine
//                         channels in rate modes 1 and 3, the maximum number
//                         of real-time channel equivalents in rate modes 0
//                         and 2; 999 switches pacing off. Default 16.
//   [SERVER] ProductLine  the product-line word of the console title
//                         ("Dictra" or "Lentra"). Default "Dictra".
//   [SERVER] InfoText     the information text shown in brackets on the
//                         status line. Default empty.
//   [SERVER] RequestBudget    MiB that all connections together may hold in
//                             unfinished request frames; when it is full the
//                             connection holding the most is closed, and a
//                             frame of ordinary size is always read. Default 64.
//   [SERVER] RequestDeadline  seconds a client has to finish a request frame
//                             once its first bytes arrived. Default 30.
//   [SERVER] HeapArenas   the most heaps (arenas) the C library's allocator
//                         gives the threads. Default: the number of
//                         processors.
//
// The paths, the debug switches and the capacity are read by
// global/engchan/serverconf.h, which the engine channels share.
#pragma once

#include <string>
#include <thread>

#include "base/cprofile.h"
#include "global/engchan/serverconf.h"

namespace kvx::server_settings {

inline constexpr const char* kSection = "SERVER";
inline constexpr const char* kProductLineKey = "ProductLine";
inline constexpr const char* kInfoTextKey = "InfoText";
inline constexpr const char* kRequestBudgetKey = "RequestBudget";
inline constexpr const char* kRequestDeadlineKey = "RequestDeadline";
inline constexpr const char* kHeapArenasKey = "HeapArenas";
inline constexpr int kDefaultRequestBudgetMiB = 64;
inline constexpr int kDefaultRequestDeadlineSeconds = 30;

inline constexpr int kDefaultCapacity = kvx::kDefaultCapacity;
inline constexpr const char* kDefaultProductLine = "Dictra";
// Capacity that switches pacing off.
inline constexpr int kCapacityUnpaced = kvx::kCapacityUnpaced;
inline constexpr int kProductLineSize = 64;
inline constexpr int kInfoTextSize = 128;

// The capacity; values below 1 are taken as 1 (it divides the pacing).
inline int Capacity() { return kvx::server_capacity(); }

inline std::string ProductLine() {
  CProfile profile;
  char text[kProductLineSize];
  profile.GetString(kSection, kProductLineKey, kDefaultProductLine, text, sizeof text, kvx::server_conf_path().c_str(),
                    true);
  return text;
}

inline std::string InfoText() {
  CProfile profile;
  char text[kInfoTextSize];
  profile.GetString(kSection, kInfoTextKey, "", text, sizeof text, kvx::server_conf_path().c_str(), true);
  return text;
}

// A positive whole number of [SERVER] key (the default when missing or not
// positive).
inline int PositiveSetting(const char* key, int defaultValue) {
  CProfile profile;
  int status = 0;
  const int value = profile.GetInt(kSection, key, defaultValue, status, kvx::server_conf_path().c_str(), true);
  return value > 0 ? value : defaultValue;
}

// The most arenas of the C library's allocator. Each arena keeps a little
// of what its threads freed; with the allocator's own limit (eight per
// processor) a server that ran many channels holds on to megabytes after
// they closed, while one arena per processor already keeps the engine
// threads from waiting for each other.
inline int HeapArenas() {
  const unsigned processors = std::thread::hardware_concurrency();
  return PositiveSetting(kHeapArenasKey, processors > 0 ? static_cast<int>(processors) : 1);
}

}  // namespace kvx::server_settings
