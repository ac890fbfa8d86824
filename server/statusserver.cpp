/*
 * Draws the console screen from a list of lines that it does not own. The title and prompt go to
 * row 1, the status text to row 2, the headings to row 4 and the client lines below them. A redraw
 * calls DrawFrame, DrawLines and PlaceCursor in that order, because the lines are written from
 * wherever the headings left the cursor.
 */
#include "server/statusserver.h"

#include <algorithm>
#include <cstring>

#include "base/bounded.h"
#include "global/engchan/linestatus.h"

namespace {

// Columns of the five fields of a line.
constexpr int kColumns[] = {1, 11, 26, 46, 61};

}  // namespace

// Numbers are not reused after RemoveLine. The list keeps the bare pointer, so a line must be
// removed before it is destroyed.
int CStatusServer::AddLine(CAbstractLineStatus* line) {
  m_lines.push_back(line);
  const int number = m_nextLineNumber++;
  line->SetLineNumber(number);
  return number;
}

void CStatusServer::RemoveLine(CAbstractLineStatus* line) { std::erase(m_lines, line); }

void CStatusServer::SetStatus(const char* text) { kvx::bounded_copy(m_status, sizeof m_status, text); }

// With 10 lines, first 4 and n 3 draw indexes 4 to 6; a first past the end draws nothing.
void CStatusServer::DrawLines(int first, int n) {
  const int count = GetCount();
  if (first < 0) first = 0;
  const int last = n < 1 ? count : std::min(count, first + n);
  for (int i = first; i < last; ++i) {
    CAbstractLineStatus* line = m_lines[static_cast<size_t>(i)];
    DrawLine(line->GetVoiceName(), line->GetStateText(), line->GetClientName(), line->GetNetStatusText(),
             line->GetRateText());
  }
}

CStatusServerText::CStatusServerText(const char* title, FILE* out) : m_out(out) {
  kvx::bounded_copy(m_title, sizeof m_title, title);
}

int CStatusServerText::DrawFrame() {
  std::fprintf(m_out, "\033[2J\033[1;1H%s%s", m_title, kPrompt);
  std::fprintf(m_out, "\033[2;1HSTATUS:%s", GetStatus());
  std::fflush(m_out);
  std::fprintf(m_out, "\033[7m\033[4;%dHVoice\033[4;%dHTTS Status\033[4;%dHClient\033[4;%dHNet Status\033[4;%dHOutputRate\033[27m\n",
               kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4]);
  std::fflush(m_out);
  return std::ferror(m_out) ? 0 : 1;
}

void CStatusServerText::DrawLine(const char* voice, const char* state, const char* client, const char* net,
                                 const char* rate) {
  std::fprintf(m_out, "\033[%dG%s\033[%dG%s\033[%dG%s\033[%dG%s\033[%dG%s\n", kColumns[0], voice, kColumns[1], state,
               kColumns[2], client, kColumns[3], net, kColumns[4], rate);
}

void CStatusServerText::PlaceCursor() {
  // The prompt is 24 characters long, so a title of 20 puts the cursor in column 44, on the
  // prompt's closing blank.
  std::fprintf(m_out, "\033[1;%iH", static_cast<int>(std::strlen(m_title)) + 24);
  std::fflush(m_out);
}
