/*
 * Stateless path checks and a whole-file read for wavegen; the command-line parser calls the
 * checks and the removal while it reads the positional parameters.
 */
#include "tools/wavegen/file_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kvx::wavegen {

bool input_file_readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

std::optional<std::string> read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || text.empty()) return std::nullopt;
  return text;
}

bool output_folder_exists(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  // For "/out.wav" the slash is at 0 and the part before it would be empty, so the root is named
  // outright.
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void remove_existing_output(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link to a folder still counts as removable.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace kvx::wavegen
