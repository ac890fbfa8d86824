/*
 * Turns a voice identifier into the argument list an engine is started with.
 * BuildEngineCommandLine takes the text from the identifier itself, from the voice's mode file or
 * from fixed defaults, and either writes it whole or refuses it. SplitCommandLine then cuts such a
 * line into arguments inside a buffer the caller owns. Neither keeps state between calls:
 * directories and the raw-line permission arrive in the settings, which LoadEngineCommandSettings
 * reads.
 */
#include "global/engchan/cmdline.h"

#include <sys/stat.h>

#include <cstring>

#include "base/bounded.h"
#include "base/cprofile.h"
#include "global/engchan/serverconf.h"

namespace {

// Mode file values are read with room to spare, so that an over-long value
// is refused instead of being cut silently.
constexpr int kValueSize = 2048;

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Gives an empty string when the profile yields no characters, which callers take as the cue for
// their default.
std::string ReadCommandKey(CProfile& profile, const std::string& file, const char* key) {
  char value[kValueSize] = {};
  if (profile.GetString("COMMAND", key, "", value, kValueSize, file.c_str()) <= 0) return {};
  return value;
}

// Returns false so that a check can store its reason and leave in one statement; a null error
// drops the reason.
bool Refuse(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '"'; }

}  // namespace

EngineCommandSettings LoadEngineCommandSettings() {
  EngineCommandSettings settings;
  settings.data_dir = kvx::server_data_dir();
  settings.log_dir = kvx::server_log_dir();
  settings.allow_raw_command_line = kvx::server_allow_raw_command_line();
  return settings;
}

bool IsModeName(const char* voice) {
  if (voice == nullptr || voice[0] == '\0' || voice[0] == '-') return false;
  if (std::strstr(voice, "..") != nullptr) return false;
  for (const char* p = voice; *p != '\0'; ++p) {
    // Unsigned, because bytes from 0x80 up would be negative in a signed char and fail the control
    // character test.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '/' || c == ' ' || c == '"' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool BuildEngineCommandLine(const char* voice, const EngineCommandSettings& settings, char* out, size_t capacity,
                            std::string* error) {
  if (out == nullptr || capacity == 0) return Refuse(error, "no room for the engine command line");
  // Emptied before the voice is looked at, so that a refusal leaves an empty string and no stale
  // line.
  out[0] = '\0';
  if (voice == nullptr) voice = "";

  std::string line;
  if (voice[0] == '-') {
    if (!settings.allow_raw_command_line) {
      return Refuse(error, "engine command lines are not accepted as voice identifiers");
    }
    line = voice;
  } else {
    if (!IsModeName(voice)) return Refuse(error, std::string("invalid voice identifier: ") + voice);
    const std::string mode_file = settings.data_dir + "/" + voice + ".inf";
    CProfile profile;
    if (!IsRegularFile(mode_file)) {
      // A voice that ships only its static data: the engine runs on it, and
      // fails its start like any other when the file is missing.
      line = "-d " + settings.data_dir + "/" + voice + ".dat -e null";
    } else {
      line = ReadCommandKey(profile, mode_file, "CustomCmdLine");
    }
    if (line.empty()) {
      std::string data_file = ReadCommandKey(profile, mode_file, "DataFile");
      if (data_file.empty()) data_file = std::string(voice) + ".dat";
      const std::string log_file = ReadCommandKey(profile, mode_file, "LogFile");
      line = "-d " + settings.data_dir + "/" + data_file + " -e ";
      line += log_file.empty() ? std::string("null") : settings.log_dir + "/" + log_file + ".log";
      const std::string options = ReadCommandKey(profile, mode_file, "CustomCmdOpt");
      if (!options.empty()) line += " " + options;
    }
  }
  // With a capacity of 512, a line of 511 characters passes and one of 512 is refused.
  if (line.size() >= capacity) {
    return Refuse(error, "engine command line too long (" + std::to_string(line.size()) + " characters, at most " +
                             std::to_string(capacity - 1) + ")");
  }
  kvx::bounded_copy(out, capacity, line.c_str());
  return true;
}

int SplitCommandLine(const char* line, char* buffer, size_t size, char** args, int max_args) {
  if (buffer == nullptr || size == 0 || args == nullptr || max_args < 1) return 0;
  kvx::bounded_copy(buffer, size, line != nullptr ? line : "");
  char* p = buffer;
  int count = 0;
  for (;;) {
    bool quoted = false;
    while (IsSeparator(*p)) {
      if (*p == '"') quoted = true;
      ++p;
    }
    // Separators at the end of the line start no further argument.
    if (*p == '\0' && count > 0) break;
    // The argument is an address inside buffer, so buffer must live as long as args is used.
    args[count++] = p;
    // For -d "my file" -x the first argument ends at the blank, the second at the closing quote,
    // and the third has no end mark, which ends the loop with a count of 3.
    char* end = quoted ? std::strchr(p, '"') : std::strpbrk(p, " \t");
    if (end == nullptr) break;
    *end = '\0';
    p = end + 1;
    if (*p == '\0' || count == max_args) break;
  }
  return count;
}
