// Enriched text to text.
#include "LEXTOOLS/flowsieve.h"

// ParseAndPaste reads character by character: GetTag collects a command from its "<" on, and
// PasteEnrichedTag turns it into a change of state that decides how later text is treated. The
// stream pointers are null until ParseAndPaste sets them, so the helpers can run only from there.
// It also resets the state, so nothing carries over from one input to the next.
bool CFlowsieve::GetNextChar(char& c) { return static_cast<bool>(m_in->get(c)); }

void CFlowsieve::PutChar(char c) { m_out->put(c); }

void CFlowsieve::PutStr(const std::string& s) { m_out->write(s.data(), static_cast<std::streamsize>(s.size())); }

std::string CFlowsieve::GetTag() {
  std::string command = "<";
  char c;
  while (GetNextChar(c)) {
    if (c == '\n' || c == '\r') continue;
    command.push_back(c);
    if (c == '>' || (command.size() == 2 && c == '<')) break;
  }
  return command;
}

void CFlowsieve::PasteEnrichedTag(const std::string& command) {
  if (command == "<<" || command == "<lt>") PutChar('<');
  if (command == "</verbatim>") m_verbatim = false;
  if (m_verbatim) {
    PutStr(command);
    return;
  }
  m_lineBreaks = 0;
  if (command == "<param>") {
    ++m_paramDepth;
  } else if (command == "</param>") {
    --m_paramDepth;
  } else if (command == "<verbatim>") {
    m_verbatim = true;
  } else if (command == "<nofill>") {
    ++m_noFillDepth;
  } else if (command == "</nofill>") {
    --m_noFillDepth;
  }
}

int CFlowsieve::ParseAndPaste(std::istream& in, CoolOstrstream& out, int /*unused*/) {
  m_in = &in;
  m_out = &out;
  m_paramDepth = 0;
  m_verbatim = false;
  m_lineBreaks = 0;
  m_noFillDepth = 0;
  char c;
  while (GetNextChar(c)) {
    if (c == '<') {
      PasteEnrichedTag(GetTag());
    } else if (m_paramDepth != 0) {
      // parameter text is dropped
    } else if (c == '\r' && !m_verbatim && m_noFillDepth <= 0) {
      char next;
      if (!GetNextChar(next)) break;
      ++m_lineBreaks;
      // One break gives a blank and each further one in a row a real line break: "a", CR LF, CR
      // LF, "b" gives "a", a blank, CR LF, "b".
      PutStr(m_lineBreaks > 1 ? "\r\n" : " ");
      if (next != '\n') {
        PutChar(next);
        m_lineBreaks = 0;
      }
    } else {
      PutChar(c);
      m_lineBreaks = 0;
    }
  }
  PutChar('\0');
  return out.pcount();
}
