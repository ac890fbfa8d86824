#include "tests/volgrin/volgrin_codes.h"

#include <sstream>

#include "tests/volgrin/volgrin_run.h"

namespace volgrin_test {

std::vector<std::string> spoken_codes(const std::string& resources, const std::string& utf8_text) {
  VolgrinChain chain{ResourceFile{resources}, "rppr volgrin"};
  if (!chain.InitDriver()) return {};
  std::vector<std::string> codes;
  for (const std::string& item : chain.Run({text(utf8_text), kvx::test::Flush()})) {
    if (item.rfind("SYC_PHO ", 0) != 0) continue;
    std::istringstream words(item);
    std::string kind;
    std::string code;
    if (words >> kind >> code && code != "#") codes.push_back(code);
  }
  return codes;
}

}  // namespace volgrin_test
