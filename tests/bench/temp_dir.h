// Temporary folders for the tests: TempDir is removed with everything in it
// at the end of the test; WorkDir is also the current directory while it
// lives. write_file and read_file handle files anywhere.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kvx::test {

// Writes a file (its folders are created) and returns its path.
inline std::string write_file(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

// The content of a file (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvxtest.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

  // Writes a file of the folder (name may hold subfolders, which are
  // created) and returns its path.
  std::string write(const std::string& name, const std::string& content) const {
    return write_file(m_path / name, content);
  }
  // The content of a file of the folder (empty when it cannot be read).
  std::string read(const std::string& name) const { return read_file(m_path / name); }

 private:
  std::filesystem::path m_path;
};

// A temporary folder that is the current directory while it lives.
class WorkDir : public TempDir {
 public:
  WorkDir() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
  }

 private:
  std::filesystem::path m_previous;
};

}  // namespace kvx::test
