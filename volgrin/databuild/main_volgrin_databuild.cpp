// volgrin_databuild: writes the Russian module's data set from its
// readable sources.
//
//   volgrin_databuild SOURCE_DIR OUT_DIR
//
// The sources (UTF-8, volgrin/data) become the 23 files the module loads,
// in DOS code page 866, under OUT_DIR, with a resource file naming the
// folder (OUT_DIR/rsrc.dsc, Syc.Russkij.DataDir). A source beyond a limit
// of its file is refused with its line and reason, and nothing is written.
#include <fstream>
#include <iostream>

#include "volgrin/databuild/vdb_build.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: volgrin_databuild SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  const std::string sources = argv[1];
  const std::string target = argv[2];
  vdb::Output output;
  try {
    vdb::build_digits(sources, &output);
    const vdb::ClassTypes classes = vdb::build_inflexions(sources, &output);
    vdb::build_tables(sources, &output);
    vdb::build_lexicon(sources, classes, &output);
  } catch (const vdb::Refusal& refusal) {
    std::cerr << "volgrin_databuild: " << refusal.what() << "\n";
    return 1;
  }
  for (const auto& [name, bytes] : output.files) {
    std::ofstream out(target + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "volgrin_databuild: cannot write " << target << "/" << name << "\n";
      return 1;
    }
  }
  std::ofstream resources(target + "/rsrc.dsc", std::ios::trunc);
  resources << "// The Russian module's data set, built from volgrin/data.\nSyc.Russkij.DataDir: " << target << "\n";
  if (!resources) {
    std::cerr << "volgrin_databuild: cannot write " << target << "/rsrc.dsc\n";
    return 1;
  }
  return 0;
}
