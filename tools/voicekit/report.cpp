/*
 * Answers questions about a list of findings by scanning it afresh on each call; the pass test and
 * the warning count both rest on the error count, so whatever is not an error counts as a warning.
 */
#include "tools/voicekit/report.h"

#include <algorithm>

namespace kvx::voicekit {

bool Report::ok() const { return errors() == 0; }

int Report::errors() const {
  return static_cast<int>(std::count_if(m_findings.begin(), m_findings.end(),
                                        [](const Finding& f) { return f.severity == Finding::kError; }));
}

int Report::warnings() const { return static_cast<int>(m_findings.size()) - errors(); }

bool Report::mentions(const std::string& piece) const {
  return std::any_of(m_findings.begin(), m_findings.end(),
                     [&](const Finding& f) { return f.text.find(piece) != std::string::npos; });
}

std::string Report::text() const {
  std::string out;
  for (const Finding& f : m_findings) {
    out += f.severity == Finding::kError ? "error: " : "warning: ";
    // Without a file the line shortens to "error: <text>".
    if (!f.file.empty()) out += f.file + ": ";
    out += f.text + "\n";
  }
  return out;
}

}  // namespace kvx::voicekit
