// Findings of the voice writer and validator: one line per broken
// invariant, naming the file it concerns.
#pragma once

#include <string>
#include <vector>

namespace kvx::voicekit {

struct Finding {
  enum Severity { kWarning, kError };
  Severity severity = kError;
  std::string file;   // the file concerned (its name or path)
  std::string text;
};

class Report {
 public:
  void error(const std::string& file, const std::string& text) { add(Finding::kError, file, text); }
  void warning(const std::string& file, const std::string& text) { add(Finding::kWarning, file, text); }
  void add(Finding::Severity severity, const std::string& file, const std::string& text) {
    m_findings.push_back({severity, file, text});
  }
  void merge(const Report& other) { m_findings.insert(m_findings.end(), other.m_findings.begin(), other.m_findings.end()); }

  // True when no error was found (warnings allowed).
  bool ok() const;
  int errors() const;
  int warnings() const;
  const std::vector<Finding>& findings() const { return m_findings; }
  // True when some finding's text contains the piece.
  bool mentions(const std::string& piece) const;
  // One line per finding: "error: <file>: <text>" or "warning: ...".
  std::string text() const;

 private:
  std::vector<Finding> m_findings;
};

}  // namespace kvx::voicekit
