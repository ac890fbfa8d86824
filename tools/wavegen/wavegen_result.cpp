/*
 * Turns a result code into the text to show for it. Success gives an empty string, the help code
 * gives the usage text, and a failure is looked up in a constant table and followed by a pointer
 * to the help. The functions only build and return strings, so writing them out is left to the
 * caller.
 */
#include "tools/wavegen/wavegen_result.h"

namespace kvx::wavegen {

namespace {

constexpr const char* kVersion = "1.400";
constexpr const char* kSeeHelp = "See help for more information (wavegen ?).\n";

// A failure's text and whether it starts on a new line.
struct FailureText {
  int code;
  bool leading_break;
  const char* text;
};

// Rows are found by code, so their order is free, but a failure code without a row gets no
// message. The ranges are spelled out as text here and in help_text, so a changed limit in
// wavegen_result.h must be changed in both. The texts carry no final line break, as result_message
// adds it.
constexpr FailureText kFailureTexts[] = {
    {kResultBadInputFile, true, "Input file path is incorrect or the input file doesn't exist."},
    {kResultBadOutputPath, true, "The output file path doesn't exist."},
    {kResultBadPitch, true, "Pitch value must be between 30 and 200."},
    {kResultBadSpeed, true, "Speed value must be between 30 and 200."},
    {kResultBadGain, true, "Gain value must be between 30 and 65535."},
    {kResultBadParameter, true, "A parameter is incorrect."},
    {kResultBadVoice, true, "Voice parameter or frequency parameter is incorrect."},
    {kResultMissingParameter, true, "One or many parameters are missing."},
    {kResultGenerationFailed, true, "Error during data generation."},
    {kResultInitFailed, true,
     "Error during initialisation.\n"
     "Could be due to: \n"
     "\tWrong server address \n"
     "\tIncorrect voice parameter and\\or incorrect frequency."},
    {kResultEndFailed, true, "Error during the end of the processing."},
    {kResultOutputFailed, true, "Error during Output file creation."},
    {kResultVoiceParamFailed, false, "Error during initialisation of voice parameter ."},
    {kResultEnumerationFailed, false, "Error during voices enumeration."},
};

}  // namespace

std::string help_text() {
  std::string text =
      "wavegen InputFile Outputfile -option value\n"
      "\n"
      "InputFile   : path of the text file\n"
      "OutputFile  : path of the wave file to create \n"
      "option      : option code\n"
      "value       : value affected to the option\n"
      "\n"
      "Option list :\n"
      "-d : display messages, 1 display (default), 0 no display\n"
      "-p : pitch,        30 -> 200\n"
      "-s : speed,        30 -> 200\n"
      "-g : gain,          30 -> 65535\n"
      "-v : voice name (see option -list below)\n"
      "-t : text, the first parameter is taken as the input text to generate file\n"
      "-a : Server address (if you don't specify the address wavegen will try to read "
      "Kvxapi.conf to find server information. See KvxApi documentation)\n"
      "\n"
      "To display all the voices available : wavegen -list <-a AddrServer>\n"
      "\n"
      "For all parameter with a space :  \"parameter\"\n";
  // The version line: an empty product field, the tool's name and version.
  text += std::string(" wavegen ") + kVersion + " KvxAPI version \n";
  return text;
}

std::string result_message(int code) {
  if (code == kResultOk) return {};
  if (code == kResultHelp) return "\n" + help_text();
  for (const auto& failure : kFailureTexts) {
    if (failure.code == code) {
      // The std::string is needed because + cannot join two C strings. kResultBadPitch gives an
      // empty line before its sentence, while kResultEnumerationFailed starts with the sentence
      // itself.
      return std::string(failure.leading_break ? "\n" : "") + failure.text + "\n" + kSeeHelp;
    }
  }
  // Reached by a code that has no row, such as 11 or 15.
  return {};
}

}  // namespace kvx::wavegen
