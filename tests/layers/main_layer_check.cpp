// kvx_layer_check: checks the #include lines of a source tree against the
// layer map of its docs/design.md; prints every include that runs the wrong
// way and exits 1 when there is one (2 when the map cannot be read).
//
//   kvx_layer_check <source root>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/layers/layer_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvx_layer_check <source root>\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::ifstream in(root / "docs" / "design.md");
  std::stringstream document;
  document << in.rdbuf();
  std::string error;
  const kvx::layers::LayerMap map = kvx::layers::ParseLayerMap(document.str(), &error);
  if (!error.empty()) {
    std::cerr << "docs/design.md: " << error << "\n";
    return 2;
  }
  const auto violations = kvx::layers::CheckTree(root, map);
  for (const auto& v : violations) std::cout << v.Text() << "\n";
  if (!violations.empty()) {
    std::cout << violations.size() << " include(s) run against the layer map (docs/design.md)\n";
    return 1;
  }
  return 0;
}
