// wavegen's result codes (also its exit status) and the messages that go
// with them.
#pragma once

#include <string>

namespace kvx::wavegen {

enum ResultCode : int {
  kResultOk = 0,
  kResultHelp = 1,
  kResultBadInputFile = 2,
  kResultBadOutputPath = 3,
  kResultBadPitch = 4,
  kResultBadSpeed = 5,
  kResultBadGain = 6,
  kResultBadParameter = 7,
  kResultBadVoice = 8,
  kResultMissingParameter = 9,
  kResultGenerationFailed = 10,
  kResultInitFailed = 12,
  kResultEndFailed = 13,
  kResultOutputFailed = 14,
  kResultVoiceParamFailed = 16,
  kResultEnumerationFailed = 18,
};

// The accepted ranges of the numeric options.
inline constexpr int kMinPitch = 30;
inline constexpr int kMaxPitch = 200;
inline constexpr int kMinSpeed = 30;
inline constexpr int kMaxSpeed = 200;
inline constexpr int kMinGain = 30;
inline constexpr int kMaxGain = 65535;

// The help text, line by line.
std::string help_text();

// What is written for a result: the help text for kResultHelp, the code's
// message followed by the pointer to the help for the other failures, and
// nothing for kResultOk.
std::string result_message(int code);

}  // namespace kvx::wavegen
