// A voice folder: its voice table, the dictionaries its voices name, the
// channel description, the resource file and the mode files.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "base/cprofile.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "global/engchan/cmdline.h"
#include "tools/voicekit/check_internal.h"
#include "tools/voicekit/loader_probe.h"

namespace kvx::voicekit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVoiceTable = "voix.dsc";
constexpr const char* kChannels = "canaux.dsc";
constexpr const char* kResources = "rsrc.dsc";
constexpr int kLineSize = 512;
// Field numbers count from 0 in the list that words() returns, so a voice line needs at least 13
// words to reach its descriptor field.
constexpr int kVoiceRuleField = 11;
constexpr int kVoiceDescriptorField = 12;

// The rate a voice-name suffix stands for, in the order they are searched.
constexpr struct {
  const char* suffix;
  int rate;
} kRateSuffixes[] = {{"8", 8000}, {"16", 16000}, {"11", 11025}, {"22", 22050}};

// The logical lines of a text file, read as the engine reads them.
std::vector<std::string> engine_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "r"), &std::fclose);
  // A missing file reads as one without lines. A folder without a resource file therefore just has
  // no keys, and its directories fall back to the folder itself.
  if (!f) return lines;
  LoaderProbe probe;  // fgetuns reports through an engine
  char buffer[kLineSize];
  while (fgetuns(probe.engine(), buffer, sizeof buffer, f.get()) != nullptr) lines.emplace_back(buffer);
  return lines;
}

// Runs of blanks and tabs count as one separator, and a blank line gives an empty list, so callers
// test the size before they index.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Why a voice name does not carry the suffix of its rate alone; empty when
// it does.
std::string rate_suffix_problem(const std::string& name, int rate) {
  // Suffixes are searched anywhere in the name, not only at its end. At 16000 Hz, "voice16" gives
  // own "16" and no others, so it passes, while "voice8_16" also collects "8" and is reported.
  std::string own;
  std::string others;
  for (const auto& s : kRateSuffixes) {
    if (s.rate == rate) own = s.suffix;
    else if (name.find(s.suffix) != std::string::npos) others += std::string(others.empty() ? "" : ", ") + s.suffix;
  }
  // This test has to precede the search for own, because finding an empty string always succeeds.
  // A rate of 44100 ends here.
  if (own.empty()) return "its rate " + std::to_string(rate) + " Hz has no voice-name suffix (8, 11, 16 or 22)";
  if (name.find(own) == std::string::npos) return "it does not carry its rate suffix \"" + own + "\"";
  if (!others.empty()) return "it carries the suffixes of other rates too (" + others + ")";
  return "";
}

// Checks one folder in a fixed order. The resource keys come first because the voice table finds
// its dictionaries through them; the voice table then sets m_mainRate, against which the channel
// and mode files are compared. The options and the report are borrowed and must outlive the
// object.
class FolderChecker {
 public:
  FolderChecker(const std::string& folder, const CheckOptions& options, Report* report)
      : m_folder(folder), m_options(options), m_report(report) {}

  void run() {
    read_resources();
    check_voice_table();
    check_channels();
    check_modes();
  }

 private:
  std::string in_folder(const std::string& name) const { return m_folder + "/" + name; }

  // A directory value of the resource file, resolved against the folder.
  std::string directory(const std::string& value) const {
    // An absent key arrives here as an empty value too, so both mean the voice folder itself.
    if (value.empty()) return m_folder;
    return fs::path(value).is_absolute() ? value : in_folder(value);
  }

  void read_resources() {
    const std::string path = in_folder(kResources);
    for (const std::string& line : engine_lines(path)) {
      // The first colon splits the line, and only a line without one is split at its first blank.
      // "Key : dir" gives the key "Key" and the value "dir" once the blanks around the split are
      // trimmed.
      const size_t colon = line.find(':');
      std::string key;
      std::string value;
      if (colon != std::string::npos) {
        key = line.substr(0, colon);
        value = line.substr(colon + 1);
      } else {
        const size_t blank = line.find_first_of(" \t");
        key = line.substr(0, blank);
        value = blank == std::string::npos ? "" : line.substr(blank);
      }
      // For a key of blanks only, the search returns npos, and adding 1 wraps to 0, so the whole
      // key is erased.
      key.erase(key.find_last_not_of(" \t") + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      m_resources.emplace(key, value);  // the first line of a key wins
    }
    for (const char* key : {"Syc.Synthe.V1.DescDir", "Syc.Synthe.V1.RglDir"}) {
      const auto it = m_resources.find(key);
      if (it != m_resources.end() && !fs::is_directory(directory(it->second)))
        m_report->error(path, std::string(key) + " names no folder: " + it->second);
    }
  }

  std::string resource_dir(const char* key) const {
    const auto it = m_resources.find(key);
    return directory(it == m_resources.end() ? "" : it->second);
  }

  void check_voice_table() {
    const std::string path = in_folder(kVoiceTable);
    if (!fs::is_regular_file(path)) {
      m_report->error(path, "the folder has no voice table");
      return;
    }
    {
      LoaderProbe probe;
      // Only the messages of this load matter. The fields used below come from splitting the same
      // lines again.
      probe.load(vox_read, path);
      const std::string complaints = probe.take_complaints();
      if (!complaints.empty()) m_report->error(path, "the voice table does not load cleanly: " + complaints);
    }
    // Several voices may share a descriptor. The set makes its dictionary checked and reported
    // once, while the name and rule file of each voice are still examined.
    std::set<std::string> checked;
    for (const std::string& line : engine_lines(path)) {
      const std::vector<std::string> f = words(line);
      if (f.size() <= kVoiceDescriptorField) continue;  // reported by the loader
      const std::string& name = f[0];
      const std::string descriptor_name = f[kVoiceDescriptorField] == "-" ? "dicophon.dsc" : f[kVoiceDescriptorField];
      const std::string descriptor = resource_dir("Syc.Synthe.V1.DescDir") + "/" + descriptor_name;
      if (!fs::is_regular_file(descriptor)) {
        m_report->error(path, "voice " + name + ": its descriptor " + descriptor + " is missing");
        continue;
      }
      if (checked.insert(descriptor).second) {
        LoadedDictionary d;
        // A rate is stored whenever the descriptor loads, even if the dictionary has errors.
        // Without an entry in m_rates, the voice's name is not compared with any rate.
        if (check_dictionary_into(descriptor, m_options, m_report, &d)) m_rates[descriptor] = d.desc.sample_rate;
      }
      const auto rate = m_rates.find(descriptor);
      if (rate != m_rates.end()) {
        // The first voice in table order whose descriptor loads sets the rate for the whole
        // folder. Later voices with another rate do not change it.
        if (m_mainRate < 0) m_mainRate = rate->second;
        const std::string problem = rate_suffix_problem(name, rate->second);
        if (!problem.empty()) m_report->error(path, "voice name " + name + ": " + problem);
      }
      const std::string& rules = f[kVoiceRuleField];
      // A dash names no rule file. Any other name may be found in the rule directory or directly
      // in the voice folder, and is an error only when both lack it.
      if (rules != "-" && !fs::is_regular_file(resource_dir("Syc.Synthe.V1.RglDir") + "/" + rules) &&
          !fs::is_regular_file(in_folder(rules)))
        m_report->error(path, "voice " + name + ": its rule file " + rules + " is missing");
    }
  }

  // waveout's -n of every option line.
  void check_channels() {
    const std::string path = in_folder(kChannels);
    // Without a loaded dictionary there is no rate to compare with, and a folder without this file
    // is not reported.
    if (m_mainRate < 0 || !fs::is_regular_file(path)) return;
    for (const std::string& line : engine_lines(path)) {
      const std::vector<std::string> w = words(line);
      if (w.empty() || w[0] != "prm") continue;
      // The bound keeps w[i + 1] inside the list, so a "-n" that ends the line is passed over.
      for (size_t i = 1; i + 1 < w.size(); ++i) {
        if (w[i] != "-n") continue;
        int rate = std::atoi(w[i + 1].c_str());
        // Values below 50 are taken as kilohertz: 16 becomes 16000, while 8000 stays as it is.
        // Text that is not a number gives 0 and is reported as a mismatch.
        if (rate < 50) rate *= 1000;
        if (rate != m_mainRate)
          m_report->error(path, "waveout -n " + w[i + 1] + " is not the voice's rate " + std::to_string(m_mainRate));
      }
    }
  }

  void check_modes() {
    std::error_code ec;
    // With an error code the iterator does not throw: a folder that cannot be opened yields no
    // entries.
    for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
      const std::string name = entry.path().filename().string();
      // The length test keeps the subtraction from wrapping and leaves out a file named just
      // ".inf". The comparison is case-sensitive.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".inf") == 0) check_mode(entry.path().string(), name);
    }
  }

  void check_mode(const std::string& path, const std::string& name) {
    CProfile profile;
    char value[1024];
    // Every call uses the same value buffer, so a result must be used before the next call. The
    // Cmd and CustomCmdLine tests below each read their key again for that reason.
    const auto get = [&](const char* section, const char* key) {
      return profile.GetString(section, key, "", value, sizeof value, path.c_str(), false);
    };
    static constexpr const char* kRequired[][2] = {
        {"COMMAND", "DataFile"}, {"MODEINFO", "EngineID"}, {"MODEINFO", "MfgName"}, {"MODEINFO", "ProductName"},
        {"MODEINFO", "ModeID"},  {"MODEINFO", "ModeName"}, {"MODEINFO", "Dialect"}, {"MODEINFO", "Speaker"},
        {"MODEINFO", "Style"},   {"MODEINFO", "Cmd"}};
    for (const auto& key : kRequired)
      if (get(key[0], key[1]) <= 0) m_report->error(path, std::string("[") + key[0] + "] " + key[1] + " is missing");
    const std::string base = name.substr(0, name.size() - 4);
    // A missing Cmd was already reported by the loop above, so only a present one is compared. For
    // "anna.inf" it must be "anna".
    if (get("MODEINFO", "Cmd") > 0 && base != value)
      m_report->error(path, std::string("Cmd ") + value + " is not the mode file's base name " + base);
    check_mode_lines(path);
    if (get("COMMAND", "CustomCmdLine") > 0) {
      char buffer[kEngineArgBufferSize];
      // One slot more than kEngineMaxArgs leaves room for a count above the limit, which is how
      // too many pieces are noticed.
      char* args[kEngineMaxArgs + 1];
      if (SplitCommandLine(value, buffer, sizeof buffer, args, kEngineMaxArgs + 1) > kEngineMaxArgs)
        m_report->error(path, "CustomCmdLine has more than 19 pieces");
    }
    int status = 0;
    // The comparison runs only when m_mainRate is 0 or more, so the default of -10 can never match
    // and a missing key is reported as a wrong rate.
    const int rate = profile.GetInt("MODEINFO", "SamplesPerSec", -10, status, path.c_str(), false);
    if (m_mainRate >= 0 && rate != m_mainRate)
      m_report->error(path, "SamplesPerSec " + std::to_string(rate) + " is not the voice's rate " +
                               std::to_string(m_mainRate));
  }

  // The server reads a mode file 254 characters at a time: a longer line
  // is cut, its rest read as a line of its own. This also keeps the engine
  // command line well within its 511 characters.
  void check_mode_lines(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, &text)) return;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      // The file is read as binary, so a carriage return is still on the line. Dropping it keeps a
      // line of exactly 254 characters from counting as 255.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The message shows the text before the first equals sign, normally the key. A line without
      // one is shown whole, since find then returns npos.
      if (line.size() > kModeLineRead)
        m_report->error(path, "line " + std::to_string(number) + " (" + line.substr(0, line.find('=')) + ") has " +
                                 std::to_string(line.size()) + " characters, beyond the 254 the server reads at a time");
    }
  }

  const std::string m_folder;
  const CheckOptions& m_options;
  Report* m_report;
  std::map<std::string, std::string> m_resources;
  std::map<std::string, int> m_rates;   // by descriptor path
  // It stays -1 until a descriptor has loaded, and the channel and mode checks read a negative
  // value as no known rate.
  int m_mainRate = -1;                 // the first voice's rate
};

}  // namespace

Report check_folder(const std::string& folder, const CheckOptions& options) {
  Report report;
  FolderChecker(folder, options, &report).run();
  return report;
}

}  // namespace kvx::voicekit
