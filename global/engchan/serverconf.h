// Settings of the server configuration file (korvex.conf, found through
// kvx::config_path) that the engine channels and the server share. Each
// call reads the file again, so a changed file takes effect for the next
// channel.
#pragma once

#include <string>

namespace kvx {

// The server configuration file.
std::string server_conf_path();
// [PATH] Data: the directory of the mode files (default "../Data").
std::string server_data_dir();
// [PATH] Log: the directory of the engine logs and crash dumps (default ".").
std::string server_log_dir();
// [DEBUG] CatchExceptions (default 1): engine threads recover from faults.
bool server_catch_exceptions();
// [DEBUG] AllowRawCommandLine (default 0): a voice identifier that starts
// with '-' is taken as the engine command line. Meant for local testing
// only: such a line lets a client pass any engine option.
bool server_allow_raw_command_line();

// [SERVER] Capacity (default 16): the pacing capacity, the maximum number of
// engine channels in rate modes 1 and 3, the maximum number of real-time
// channel equivalents in rate modes 0 and 2; values below 1 are taken as 1
// (it divides the pacing). kCapacityUnpaced switches pacing off.
inline constexpr int kDefaultCapacity = 16;
inline constexpr int kCapacityUnpaced = 999;
int server_capacity();

}  // namespace kvx
