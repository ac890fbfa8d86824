#include "tools/voicekit/report.h"

#include <algorithm>

namespace kvx::voicekit {

bool Report::ok() const { return errors() == 0; }

int Report::errors() const {
  return static_cast<int>(std::count_if(findings_.begin(), findings_.end(),
                                        [](const Finding& f) { return f.severity == Finding::kError; }));
}

int Report::warnings() const { return static_cast<int>(findings_.size()) - errors(); }

bool Report::mentions(const std::string& piece) const {
  return std::any_of(findings_.begin(), findings_.end(),
                     [&](const Finding& f) { return f.text.find(piece) != std::string::npos; });
}

std::string Report::text() const {
  std::string out;
  for (const Finding& f : findings_) {
    out += f.severity == Finding::kError ? "error: " : "warning: ";
    if (!f.file.empty()) out += f.file + ": ";
    out += f.text + "\n";
  }
  return out;
}

}  // namespace kvx::voicekit
