// volgrin_databuild: writes the Russian module's data set from its
// readable sources.
//
//   volgrin_databuild SOURCE_DIR OUT_DIR
//
// The sources (UTF-8, volgrin/data) become the 23 files the module loads,
// in DOS code page 866, under OUT_DIR, with a resource file naming the
// folder (OUT_DIR/rsrc.dsc, Syc.Russkij.DataDir). A source beyond a limit
// of its file is refused with its line and reason, and nothing is written.
#include <iostream>

#include "volgrin/databuild/vdb_build.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: volgrin_databuild SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  std::string error;
  if (!vdb::build_data_set(argv[1], argv[2], &error)) {
    std::cerr << "volgrin_databuild: " << error << "\n";
    return 1;
  }
  return 0;
}
