// The whole Russian data set from its sources (see vdb_build.h).
#include <fstream>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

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
  for (const auto& [name, bytes] : output.files) {
    std::ofstream out(target + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      *error = "cannot write " + target + "/" + name;
      return false;
    }
  }
  std::ofstream resources(target + "/rsrc.dsc", std::ios::trunc);
  resources << "// The Russian module's data set, built from volgrin/data.\nSyc.Russkij.DataDir: " << target << "\n";
  if (!resources) {
    *error = "cannot write " + target + "/rsrc.dsc";
    return false;
  }
  return true;
}

}  // namespace vdb
