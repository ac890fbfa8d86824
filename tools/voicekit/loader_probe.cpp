/*
 * Runs engine loaders on a private engine whose messages go to a stream in memory. load() hands
 * back the loaded block, and take_complaints() then returns what was written since it was last
 * called.
 */
#include "tools/voicekit/loader_probe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kvx::voicekit {

namespace {

// What the message function writes before a warning or an error (a trace
// has no prefix).
constexpr const char* kComplaintPrefixes[] = {"\tATTENTION", "\tINTERVENTION", "\tPERTE DE CANAL", "\tERREUR"};

// The text with its runs of blanks, tabs and line ends made single blanks.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out.push_back(blank ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

LoaderProbe::LoaderProbe() {
  m_messages = open_memstream(&m_text, &m_size);
  if (m_messages != nullptr) m_engine = SycBareEngineNew("voicekit", m_messages);
  // A failed stream or engine leaves this false, and load() then returns null at once.
  m_ready = m_engine != nullptr && SycStaticDataInit(m_engine, nullptr, nullptr, 0, 0) == 1;
}

LoaderProbe::~LoaderProbe() {
  SycBareEngineFree(m_engine);
  // Closing the stream may still write to the buffer, so the buffer is freed after it.
  if (m_messages != nullptr) std::fclose(m_messages);
  std::free(m_text);
}

const void* LoaderProbe::load(SycStadLoader loader, const std::string& path, intptr_t user) {
  if (!m_ready) return nullptr;
  SycStad* stad = SycGetStad(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  if (stad == nullptr || SycLoadStad(loader, m_engine, SYC_STAD_EXEC, stad, user) == 0) return nullptr;
  return SycStaticDataAddr(m_engine, SYC_STAD_EXEC, stad->handle);
}

std::string LoaderProbe::take_complaints() {
  if (m_messages == nullptr) return "the probe engine has no message stream";
  // The text pointer and size are brought up to date only by a flush.
  std::fflush(m_messages);
  const std::string text(m_text + m_taken, m_size - m_taken);
  m_taken = m_size;
  size_t first = std::string::npos;
  // npos is the largest size_t, so the minimum is the earliest prefix found, or npos when there is
  // none.
  for (const char* prefix : kComplaintPrefixes) first = std::min(first, text.find(prefix));
  return first == std::string::npos ? std::string() : one_line(text.substr(first));
}

}  // namespace kvx::voicekit
