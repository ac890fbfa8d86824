// The status screen of the server console: a title, a status text and one
// line per client connection.
//
// CStatusServer keeps the lines and the status text; CStatusServerText
// draws them with ANSI escape sequences. Only the main thread uses them.
#pragma once

#include <cstdio>
#include <vector>

class CAbstractLineStatus;

class CStatusServer {
 public:
  static constexpr size_t kStatusSize = 256;

  CStatusServer() = default;
  virtual ~CStatusServer() = default;
  CStatusServer(const CStatusServer&) = delete;
  CStatusServer& operator=(const CStatusServer&) = delete;

  // Appends the line, numbers it and returns its number.
  int AddLine(CAbstractLineStatus* line);
  void RemoveLine(CAbstractLineStatus* line);
  // Keeps at most 255 characters.
  void SetStatus(const char* text);
  const char* GetStatus() const { return m_status; }
  int GetCount() const { return static_cast<int>(m_lines.size()); }

  // Clears the screen and draws the title, the status and the header row.
  virtual int DrawFrame() = 0;
  virtual void DrawLine(const char* voice, const char* state, const char* client, const char* net,
                        const char* rate) = 0;
  // Draws n lines from index first (all the rest when n < 1).
  void DrawLines(int first, int n);
  virtual void PlaceCursor() = 0;

 private:
  std::vector<CAbstractLineStatus*> m_lines;
  int m_nextLineNumber = 0;
  char m_status[kStatusSize] = "Initializing...";
};

class CStatusServerText : public CStatusServer {
 public:
  static constexpr size_t kTitleSize = 128;
  // The prompt written after the title.
  static constexpr const char* kPrompt = " COMMAND (h for help) : ";

  explicit CStatusServerText(const char* title, FILE* out = stdout);

  int DrawFrame() override;
  void DrawLine(const char* voice, const char* state, const char* client, const char* net,
                const char* rate) override;
  void PlaceCursor() override;

 private:
  char m_title[kTitleSize] = "";
  FILE* m_out;
};
