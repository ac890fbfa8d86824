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
  engine_.name = const_cast<char*>("voicekit");
  engine_.msg = open_memstream(&text_, &size_);
  ready_ = engine_.msg != nullptr && SycStaticDataInit(&engine_, nullptr, nullptr, 0, 0) == 1;
}

LoaderProbe::~LoaderProbe() {
  if (engine_.stad != nullptr) SycStaticDataReleaseExec(&engine_);
  if (engine_.msg != nullptr) std::fclose(engine_.msg);
  std::free(text_);
}

const void* LoaderProbe::load(SycStadLoader loader, const std::string& path, intptr_t user) {
  if (!ready_) return nullptr;
  SycStad* stad = SycGetStad(&engine_, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  if (stad == nullptr || SycLoadStad(loader, &engine_, SYC_STAD_EXEC, stad, user) == 0) return nullptr;
  return SycStaticDataAddr(&engine_, SYC_STAD_EXEC, stad->handle);
}

std::string LoaderProbe::take_complaints() {
  if (engine_.msg == nullptr) return "the probe engine has no message stream";
  std::fflush(engine_.msg);
  const std::string text(text_ + taken_, size_ - taken_);
  taken_ = size_;
  size_t first = std::string::npos;
  for (const char* prefix : kComplaintPrefixes) first = std::min(first, text.find(prefix));
  return first == std::string::npos ? std::string() : one_line(text.substr(first));
}

}  // namespace kvx::voicekit
