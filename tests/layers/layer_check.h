// The include check of the layer map: reads the map from the tables of
// docs/design.md ("Layer map") and checks every #include "..." line of the
// source tree, and every %include line of its flex scanners, against it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvx::layers {

struct Layer {
  std::string name;
  std::vector<std::string> folders;        // a folder and everything below it
  std::vector<std::string> layers;         // layers it may include
  std::vector<std::string> paths;          // single files or folders it may include
  bool anything = false;                   // may include anything (and is not checked)
  bool own_folder = false;                 // its folders stand apart: each includes only itself
};

// Headers that only some folders may include.
struct PrivateRule {
  std::vector<std::string> globs;   // "*_internal.h" (any folder) or "global/syc/*_impl.h"
  bool own_folder = false;          // open to the header's own folder
  std::vector<std::string> layers;  // open to these layers
};

struct LayerMap {
  std::vector<Layer> layers;
  std::vector<PrivateRule> privates;
};

// Parses the two tables of a design document. Errors (no table, a layer
// named but not defined) go to *error; the map is then empty.
LayerMap ParseLayerMap(const std::string& document, std::string* error);

struct Violation {
  std::string file;     // path from the root
  int line = 0;
  std::string include;  // the include as written
  std::string reason;
  bool scanner = false;  // a scanner's "%include path" rather than an #include

  // "file:line: #include "include": reason" ("%include include" for a scanner's)
  std::string Text() const;
};

// Checks every source file below root (tests, build folders, hidden folders
// and layers that may include anything are skipped).
std::vector<Violation> CheckTree(const std::filesystem::path& root, const LayerMap& map);

}  // namespace kvx::layers
