// The engine files of a voice folder (voice table, channel description,
// resource file, mode file) and the whole write.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/voicekit/writer.h"

namespace kvx::voicekit {

namespace {

constexpr const char* kVoiceTable = "voix.dsc";
constexpr const char* kChannels = "canaux.dsc";
constexpr const char* kResources = "rsrc.dsc";

// Every voice line points to the same rule file and descriptor: the voices differ in name, sex,
// pitch, speed, energy and prosody but share one dictionary.
std::string voice_table_text(const VoiceSetup& setup, const DictionaryFiles& files) {
  std::string t;
  for (const VoiceLine& v : setup.voices) {
    // Six ints of at most 11 characters, seven blanks and the end byte come to 74, so the line is
    // never cut.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d %d %d %d %d %d ", v.pitch[0], v.pitch[1], v.pitch[2], v.speed[0],
                  v.speed[1], v.energy);
    t += v.name + " " + v.language + " - " + std::string(1, v.sex) + numbers + v.prosody + " " + files.rules + " " +
         files.descriptor + " LIN\n";
  }
  return t;
}

// Takes the first voice without a check; write_voice has already turned away a setup with none.
std::string channels_text(const VoiceSetup& setup, const WriteOptions& options) {
  const std::string voices = "vox " + setup.voices.front().name + " +\n";
  return "// The voice's engine runs. engine: plain phoneme lines in (-i), an item\n"
         "// file out (-o), as sycrun runs it; server: behind the speech server.\n"
         "PROCES engine\n"
         "IN\nmdl null\ni/o plain\n"
         "SYN\nmdl " + options.engine_chain + "\n" + voices +
         "OUT\nmdl null\ni/o syc\n"
         "PROCES server\n"
         "IN\nmdl wininput\ni/o null\n" + voices +
         "SYN\nmdl predoc appr rgl tds\n" + voices +
         "OUT\nmdl waveout\ni/o null\n" + voices +
         "prm -n " + std::to_string(setup.dictionary.rate) + " -k l\n";
}

std::string resources_text(const std::string& folder) {
  return "// Where the engine finds the voices' descriptors and rule files.\n"
         "Syc.Synthe.V1.DescDir: " + folder + "\n"
         "Syc.Synthe.V1.RglDir: " + folder + "\n";
}

// A path as one argument of the engine command line.
std::string argument(const std::string& path) {
  // Quotes only when a blank or a tab would split the argument. A double quote inside the path is
  // not escaped, which is why write_voice refuses a folder with one.
  return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

// The absolute, normal form of a folder's path, without a trailing slash.
std::string absolute_folder(const std::string& folder) {
  std::error_code ec;
  // The normal form keeps a trailing slash, and the loop takes it off so that "/" plus a file name
  // can be added. The root stays "/" thanks to the size test.
  std::string path = std::filesystem::absolute(folder, ec).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A file of the voice folder as the engines of a server running in config
// find it: its path relative to config (absolute when it has none).
std::string from_config(const std::string& path, const std::string& config) {
  // Works on the text of the paths alone, without looking at the disk. For
  // /srv/voices/tst/voix.dsc and config /srv/engine it gives ../voices/tst/voix.dsc; when config
  // is the voice folder itself, just voix.dsc.
  const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(config);
  return relative.empty() ? path : relative.string();
}

// A GUID text whose last twelve digits come from the name.
std::string name_guid(const std::string& prefix, const std::string& name) {
  // The same name always gives the same digits, so writing a voice again keeps its ModeID.
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Read as unsigned char so that bytes above 127 do not spread their sign into the upper bits of
  // the hash.
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  char tail[16];
  // The mask keeps the low 48 bits, which are exactly 12 hexadecimal digits.
  std::snprintf(tail, sizeof tail, "%012llX", static_cast<unsigned long long>(h & 0xFFFFFFFFFFFFull));
  return "{" + prefix + "-" + tail + "}";
}

// Describes the first voice only. The command line comes in ready made because write_voice has to
// measure it first.
std::string mode_text(const VoiceSetup& setup, const std::string& command_line) {
  const VoiceLine& v = setup.voices.front();
  // F or W in either case gives 0, any other letter 1.
  const int gender = v.sex == 'F' || v.sex == 'f' || v.sex == 'W' || v.sex == 'w' ? 0 : 1;
  return "[COMMAND]\n"
         "DataFile=" + v.name + ".dat\n"
         "IgnoreDataFile=1\n"
         "CustomCmdLine=" + command_line + "\n"
         "[MODEINFO]\n"
         "EngineID={4b565845-4b56-4f49-4345-000000000001}\n"
         "MfgName=korvex\n"
         "ProductName=korvex voice kit\n"
         "ModeID=" + name_guid("4b565845-4d4f-4445-0000", v.name) + "\n"
         "ModeName=" + v.name + "\n"
         "Language=0\n"
         "Dialect=" + v.language + "\n"
         "Speaker=" + v.name + "\n"
         "Style=neutral\n"
         "Gender=" + std::to_string(gender) + "\n"
         "SamplesPerSec=" + std::to_string(setup.dictionary.rate) + "\n"
         "FormatTag=1\n"
         "Cmd=" + v.name + "\n";
}

bool save(const std::string& path, const std::string& text, Report* report) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (out.good()) return true;
  report->error(path, "cannot be written");
  return false;
}

}  // namespace

// Each argument is an element of its own, so the paths need no quotes, unlike those in the mode
// file. The -p value picks the PROCES engine block of the channel file, where the mode file picks
// server.
std::vector<std::string> WrittenVoice::engine_args(const std::string& phonemes, const std::string& items,
                                                   const std::string& log) const {
  return {"-r", resources, "-v", voice_table, "-c", channels, "-p", "engine",
          "-i", phonemes,  "-o", items,       "-e", log};
}

// All refusals come before the first write. The caller learns of any failure from the report
// inside the result; the paths filled in so far do not mean that the files exist.
WrittenVoice write_voice(const VoiceSetup& setup, const std::string& folder, const WriteOptions& options) {
  WrittenVoice w;
  w.folder = absolute_folder(folder);
  const DictionaryFiles files = dictionary_files(setup.dictionary);
  w.descriptor = w.folder + "/" + files.descriptor;
  w.voice_table = w.folder + "/" + kVoiceTable;
  w.channels = w.folder + "/" + kChannels;
  w.resources = w.folder + "/" + kResources;
  // Everything below, the voice name first, uses front() of this list.
  if (setup.voices.empty()) {
    w.report.error(w.voice_table, "cannot be written: no voice speaks the dictionary");
    return w;
  }
  if (w.folder.find('"') != std::string::npos) {
    w.report.error(w.folder, "cannot be written: a double quote in the folder's path breaks the engine command line");
    return w;
  }
  w.voice = setup.voices.front().name;
  w.mode_file = w.folder + "/" + w.voice + ".inf";
  // Without a config folder the server is taken to run in the voice folder, and the paths shrink
  // to bare file names.
  const std::string config = options.config_dir.empty() ? w.folder : absolute_folder(options.config_dir);
  const auto path = [&](const std::string& file) { return argument(from_config(file, config)); };
  const std::string command_line = "-r " + path(w.resources) + " -v " + path(w.voice_table) + " -c " +
                                   path(w.channels) + " -p server -e " + path(w.folder + "/" + w.voice + ".log");
  // The limit holds for the whole line, so the key counts as well: a command line of 200
  // characters makes 214.
  const size_t line = std::string("CustomCmdLine=").size() + command_line.size();
  if (line > kModeLineRead) {
    w.report.error(w.mode_file, "cannot be written: its CustomCmdLine line would have " + std::to_string(line) +
                                    " characters, beyond the " + std::to_string(kModeLineRead) +
                                    " the server reads at a time; write the voice nearer the folder the server "
                                    "runs in (" + config + ")");
    return w;
  }
  // The dictionary goes first; when it fails, its errors are already in the report and no engine
  // file is written.
  if (!write_dictionary(setup.dictionary, w.folder, &w.report)) return w;

  const bool saved = save(w.voice_table, voice_table_text(setup, files), &w.report) &&
                     save(w.channels, channels_text(setup, options), &w.report) &&
                     save(w.resources, resources_text(w.folder), &w.report) &&
                     save(w.mode_file, mode_text(setup, command_line), &w.report);
  // The check reads the folder back, so it runs only when every file was saved. Its findings join
  // the same report.
  if (saved) w.report.merge(check_folder(w.folder, options.check));
  return w;
}

}  // namespace kvx::voicekit
