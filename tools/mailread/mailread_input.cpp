// Input messages of mailread.
#include "tools/mailread/mailread_input.h"

bool is_mbox(const std::string& text) { return text.rfind("From ", 0) == 0; }

std::vector<std::string> split_mbox(const std::string& text) {
  std::vector<std::string> messages;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // end is one past the line feed, so each line keeps its own ending; a last line without one
    // runs to the end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(pos, end - pos);
    if (line.rfind("From ", 0) == 0) {
      messages.emplace_back();
    } else if (!messages.empty()) {
      // The npos test comes first: a final line of nothing but ">" would otherwise make compare
      // throw. ">>From " becomes ">From ".
      const bool quoted = line.find_first_not_of('>') != std::string::npos && line[0] == '>' &&
                          line.compare(line.find_first_not_of('>'), 5, "From ") == 0;
      messages.back() += quoted ? line.substr(1) : line;
    }
    pos = end;
  }
  return messages;
}

std::string to_crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed at index 0 has no character before it to look at.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}
