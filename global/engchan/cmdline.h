// The engine command line of a channel: built from the voice's mode file
// (or, when the server allows it, taken from the voice identifier itself)
// and cut into arguments.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kEngineCommandLineSize = 512;  // 511 characters and the terminator
inline constexpr size_t kEngineArgBufferSize = 1025;   // the line's copy, at most 1024 characters
inline constexpr int kEngineMaxArgs = 19;              // arguments behind the engine's name
inline constexpr size_t kEngineVoiceSize = 256;       // a voice identifier: 255 characters and the terminator

// Where the command line's pieces come from.
struct EngineCommandSettings {
  std::string data_dir;             // [PATH] Data
  std::string log_dir;              // [PATH] Log
  bool allow_raw_command_line = false;
};

// The settings of the server configuration file.
EngineCommandSettings LoadEngineCommandSettings();

// Whether a voice identifier can name a mode: not empty, no '/', no "..",
// no leading '-', and no blank, quote or control character.
bool IsModeName(const char* voice);

// Builds the command line of a voice identifier into out (capacity bytes).
// From the mode file "<data dir>/<voice>.inf", section [COMMAND]:
// CustomCmdLine when set; else "-d <data dir>/<DataFile> -e null" or
// "-d <data dir>/<DataFile> -e <log dir>/<LogFile>.log" (DataFile defaults
// to "<voice>.dat"), followed by a blank and CustomCmdOpt when set. A voice
// with no mode file runs on "-d <data dir>/<voice>.dat -e null".
// A voice identifier that starts with '-' is the line itself, only when the
// settings allow it. Refused (false, with the reason in *error): a voice
// identifier that cannot name a mode, a raw line that is not allowed, and a
// line longer than capacity - 1 characters.
bool BuildEngineCommandLine(const char* voice, const EngineCommandSettings& settings, char* out, size_t capacity,
                            std::string* error);

// Cuts line into at most max_args arguments, kept in buffer (size bytes;
// the line is copied first, cut to size - 1 characters), and stores their
// addresses in args. Blanks, tabs and double quotes separate arguments; an
// argument that follows a double quote runs to the next double quote, so it
// keeps its blanks. An empty line gives one empty argument. Returns the
// number of arguments.
int SplitCommandLine(const char* line, char* buffer, size_t size, char** args, int max_args);
