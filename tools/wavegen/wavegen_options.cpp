/*
 * Turns the argument list into WavegenOptions and a result code in two passes over the same
 * arguments. scan_modes goes first, because the text mode it finds decides whether the first
 * parameter is a file to check, and list_voices decides how the rest is read. read_parameters then
 * takes the text and the output path by position and the options as name and value pairs. Both
 * passes stop at the first failure, and what was set until then stays in the options, so main can
 * still follow the display setting.
 */
#include "tools/wavegen/wavegen_options.h"

#include <charconv>
#include <string_view>

#include "tools/wavegen/file_checks.h"
#include "tools/wavegen/wavegen_result.h"

namespace kvx::wavegen {

namespace {

bool is_help(std::string_view arg) { return arg == "?" || arg == "help"; }

// A whole decimal number (optionally signed); anything else is no number.
std::optional<long> parse_decimal(std::string_view text) {
  long value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus sign but no plus, so the plus is skipped here.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // "12x" parses as 12 but ends before the x, and a lone "+" leaves nothing to parse; both are
  // refused.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// A number within [low, high], else the given failure code.
int parse_ranged(std::string_view text, long low, long high, int failure, int& out) {
  // out is written only on success, so a refused value leaves the earlier setting.
  const auto value = parse_decimal(text);
  if (!value || *value < low || *value > high) return failure;
  out = static_cast<int>(*value);
  return kResultOk;
}

int apply_display(std::string_view value, WavegenOptions& options) {
  int display = 1;
  if (parse_ranged(value, 0, 1, kResultBadParameter, display) != kResultOk) {
    return kResultBadParameter;
  }
  options.display = display != 0;
  return kResultOk;
}

int apply_input_kind(std::string_view value, WavegenOptions& options) {
  if (value == "text" || value == "TEXT") {
    options.text_mode = true;
  } else if (value == "file" || value == "FILE") {
    options.text_mode = false;
  } else {
    return kResultBadParameter;
  }
  return kResultOk;
}

// First pass: the settings that decide how the rest is read (messages,
// text mode, listing, voice), wherever they stand.
int scan_modes(std::span<const std::string> args, WavegenOptions& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-list") {
      options.list_voices = true;
      continue;
    }
    if (arg != "-v" && arg != "-d" && arg != "-t") continue;
    if (i + 1 >= args.size()) return kResultMissingParameter;
    // The value is consumed with its name, so in "-v -list" the second word is a voice and does
    // not ask for the listing.
    const std::string& value = args[++i];
    int code = kResultOk;
    if (arg == "-v") {
      options.voice = value;
    } else if (arg == "-d") {
      code = apply_display(value, options);
    } else {
      code = apply_input_kind(value, options);
    }
    if (code != kResultOk) return code;
  }
  return kResultOk;
}

// The options -d, -t and -v, which scan_modes has already handled, are taken again here, because
// refusing them would fail the whole line.
int apply_option(std::string_view name, const std::string& value, WavegenOptions& options) {
  if (name == "-p") return parse_ranged(value, kMinPitch, kMaxPitch, kResultBadPitch, options.pitch);
  if (name == "-s") return parse_ranged(value, kMinSpeed, kMaxSpeed, kResultBadSpeed, options.speed);
  if (name == "-g") return parse_ranged(value, kMinGain, kMaxGain, kResultBadGain, options.gain);
  if (name == "-d") return apply_display(value, options);
  if (name == "-t") return apply_input_kind(value, options);
  if (name == "-v") {
    options.voice = value;
    return kResultOk;
  }
  if (name == "-a") {
    options.address = value;
    return kResultOk;
  }
  return kResultBadParameter;
}

bool is_option_name(std::string_view arg) {
  return arg == "-p" || arg == "-s" || arg == "-g" || arg == "-d" || arg == "-v" || arg == "-a" ||
         arg == "-t";
}

// Second pass: the positional parameters with their path checks, then the
// options in order.
int read_parameters(std::span<const std::string> args, WavegenOptions& options) {
  const std::string& first = args[0];
  if (is_help(first)) return kResultHelp;
  if (first != "-list" && first != "-LIST") {
    options.text = first;
    if (!options.text_mode) {
      options.input_file = first;
      // Checked before the output path, so an unreadable input returns before the earlier output
      // file is removed.
      if (!input_file_readable(first)) return kResultBadInputFile;
    }
  }
  if (args.size() < 2) return kResultOk;

  if (options.list_voices) {
    // "-list -a address": the third parameter is the server, whatever the
    // second one is.
    if (args.size() < 3) return kResultMissingParameter;
    options.address = args[2];
    return kResultOk;
  }

  options.output_file = args[1];
  if (!output_folder_exists(options.output_file)) return kResultBadOutputPath;
  // WaveOutputFile::create fails on a name that exists, so the earlier file has to go first.
  remove_existing_output(options.output_file);

  for (std::size_t i = 2; i < args.size(); i += 2) {
    // The name is checked before its value is looked for, so an unknown word at the end is a bad
    // parameter, not a missing one.
    if (!is_option_name(args[i])) return kResultBadParameter;
    if (i + 1 >= args.size()) return kResultMissingParameter;
    const int code = apply_option(args[i], args[i + 1], options);
    if (code != kResultOk) return code;
  }
  return kResultOk;
}

}  // namespace

ParsedCommandLine parse_command_line(std::span<const std::string> args) {
  ParsedCommandLine parsed{kResultOk, {}};
  WavegenOptions& options = parsed.options;
  if (args.empty()) {
    parsed.code = kResultMissingParameter;
    return parsed;
  }
  // Alone, only a help word or "-list" is complete; a single text still lacks its output file.
  if (args.size() == 1 && !is_help(args[0]) && args[0] != "-list") {
    parsed.code = kResultMissingParameter;
    return parsed;
  }
  parsed.code = scan_modes(args, options);
  if (parsed.code == kResultOk) parsed.code = read_parameters(args, options);
  return parsed;
}

}  // namespace kvx::wavegen
