// The server's product name, version and build stamp.
#pragma once

namespace kvx::version {

inline constexpr const char* kProductName = "Quorel Parlomat";
inline constexpr const char* kVersion = "4.100";
// The version word of the server information (4.1.0.0).
inline constexpr unsigned int kVersionWord = 0x04010000;
inline constexpr const char* kBuildDate = __DATE__;
inline constexpr const char* kBuildTime = __TIME__;

}  // namespace kvx::version
