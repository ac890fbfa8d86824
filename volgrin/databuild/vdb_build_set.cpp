// The whole Russian data set from its sources (see vdb_build.h).
#include <filesystem>
#include <fstream>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

namespace {

bool write_files(const Output& output, const std::string& target, std::string* error) {
  for (const auto& [name, bytes] : output.files) {
    std::ofstream out(target + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      *error = "cannot write " + target + "/" + name;
      return false;
    }
  }
  return true;
}

}  // namespace

long build_lexicon_files(const std::string& dir, const std::string& lexicon_path, const std::string& target,
                         bool fill, size_t* left_out, std::string* error) {
  *left_out = 0;
  Output scratch;
  Output lexicon;
  size_t records = 0;
  try {
    const ClassTypes classes = build_inflexions(dir, &scratch);
    const std::filesystem::path path(lexicon_path);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    records = build_lexicon(folder, classes, &lexicon, path.filename().string(), fill ? left_out : nullptr);
  } catch (const Refusal& refusal) {
    *error = refusal.what();
    return -1;
  }
  return write_files(lexicon, target, error) ? static_cast<long>(records) : -1;
}

bool build_data_set(const std::string& sources, const std::string& target, std::string* error) {
  Output output;
  try {
    build_digits(sources, &output);
    const ClassTypes classes = build_inflexions(sources, &output);
    build_tables(sources, &output);
    build_lexicon(sources, classes, &output);
  } catch (const Refusal& refusal) {
    *error = refusal.what();
    return false;
  }
  if (!write_files(output, target, error)) return false;
  std::ofstream resources(target + "/rsrc.dsc", std::ios::trunc);
  resources << "// The Russian module's data set, built from volgrin/data.\nSyc.Russkij.DataDir: " << target << "\n";
  if (!resources) {
    *error = "cannot write " + target + "/rsrc.dsc";
    return false;
  }
  return true;
}

}  // namespace vdb
