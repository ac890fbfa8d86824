// English text end to end: predoc and ini read the text, the English
// modules follow, on a British voice ("en1") or an American one ("us1").
// The helpers read the records the modules write in their item text form
// ("SYC_LNGST {word=cat:tag=NN:}").
#pragma once

#include <string>
#include <vector>

namespace e2e {

inline const char* const kEnglishVoices =
    "en1 en - F 100 100 100 100 100 100 lu - -\n"
    "us1 en.USA - F 100 100 100 100 100 100 lu - -\n";

// sycrun's channel description: the text of the input file through
// predoc and ini (-c i: the text is in Windows-1252), then the modules; the
// items they write go to the output file.
inline std::string channels(const std::string& modules, const std::string& voice = "en1") {
  return "PROCES english\nIN\nmdl predoc ini\ni/o plain\nvox " + voice + "\nprm -c i\nSYN\nmdl " + modules +
         "\nvox " + voice + "\nOUT\nmdl null\ni/o plain\nvox " + voice + "\n";
}

// The value of a field of a helper record line, "" when it has none
// (fields are "key=value:", a backslash escapes the next character).
inline std::string field(const std::string& line, const std::string& key) {
  const size_t open = line.find('{');
  if (open == std::string::npos) return "";
  std::string name, value;
  bool in_value = false;
  for (size_t at = open + 1; at < line.size() && line[at] != '}'; ++at) {
    char c = line[at];
    if (c == '\\' && at + 1 < line.size()) {
      c = line[++at];
    } else if (!in_value && c == '=') {
      in_value = true;
      continue;
    } else if (in_value && c == ':') {
      if (name == key) return value;
      name.clear();
      value.clear();
      in_value = false;
      continue;
    }
    (in_value ? value : name) += c;
  }
  return "";
}

// The kind-19 records of a run (the last copy each module chain writes).
inline std::vector<std::string> records(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.rfind("SYC_LNGST", 0) == 0) out.push_back(line);
  }
  return out;
}

}  // namespace e2e
