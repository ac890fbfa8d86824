// wavegen's command line.
//
//   wavegen InputFile OutputFile [-d 0|1] [-p pitch] [-s speed] [-g gain]
//           [-v voice] [-t text|file] [-a address]
//   wavegen ? | help
//   wavegen -list [-a address]
#pragma once

#include <optional>
#include <span>
#include <string>

namespace kvx::wavegen {

inline constexpr const char* kDefaultVoice = "tobiah16";
// The longest voice name the tool takes.
inline constexpr std::size_t kMaxVoiceName = 35;

struct WavegenOptions {
  bool display = true;       // messages on
  bool list_voices = false;  // -list: list the server's voices instead
  bool text_mode = false;    // -t text: the first parameter is the text
  std::string text;          // the first parameter
  std::string input_file;    // the first parameter outside text mode
  std::string output_file;
  std::string voice = kDefaultVoice;
  int pitch = 0;  // 0: not given
  int speed = 0;
  int gain = 0;
  std::optional<std::string> address;  // none: the server of kvxapi.conf
};

struct ParsedCommandLine {
  int code;  // kResultOk, or the result code that ends the run
  WavegenOptions options;
};

// Parses the parameters (without the program name). The path checks are
// part of the parsing, in the order of the parameters: the input file must
// open for reading, the output file's folder must exist, and an earlier
// output file of that name is removed.
ParsedCommandLine parse_command_line(std::span<const std::string> args);

}  // namespace kvx::wavegen
