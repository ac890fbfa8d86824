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
  messages_ = open_memstream(&text_, &size_);
  if (messages_ != nullptr) engine_ = SycBareEngineNew("voicekit", messages_);
  ready_ = engine_ != nullptr && SycStaticDataInit(engine_, nullptr, nullptr, 0, 0) == 1;
}

LoaderProbe::~LoaderProbe() {
  SycBareEngineFree(engine_);
  if (messages_ != nullptr) std::fclose(messages_);
  std::free(text_);
}

const void* LoaderProbe::load(SycStadLoader loader, const std::string& path, intptr_t user) {
  if (!ready_) return nullptr;
  SycStad* stad = SycGetStad(engine_, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  if (stad == nullptr || SycLoadStad(loader, engine_, SYC_STAD_EXEC, stad, user) == 0) return nullptr;
  return SycStaticDataAddr(engine_, SYC_STAD_EXEC, stad->handle);
}

std::string LoaderProbe::take_complaints() {
  if (messages_ == nullptr) return "the probe engine has no message stream";
  std::fflush(messages_);
  const std::string text(text_ + taken_, size_ - taken_);
  taken_ = size_;
  size_t first = std::string::npos;
  for (const char* prefix : kComplaintPrefixes) first = std::min(first, text.find(prefix));
  return first == std::string::npos ? std::string() : one_line(text.substr(first));
}

}  // namespace kvx::voicekit
