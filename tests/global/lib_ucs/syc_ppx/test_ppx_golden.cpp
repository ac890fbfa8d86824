// End to end, compared with golden files: plain text through the front end
// (predoc, ini) and the test instance, and helper-ready items in their text
// form through the test instance alone; the helper records come out in
// their text form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_bench.h"

namespace {

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(PpxGolden, ItemLinesToHelperRecords) {
  const ppx_test::Result result = ppx_test::run_plain(read_data("golden_in.txt"), "null");
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items, lines_of(read_data("golden_out.txt"))) << result.log;
}

TEST(PpxGolden, PlainTextThroughTheFrontEndToHelperRecords) {
  const ppx_test::Result result = ppx_test::run_plain(read_data("golden_text.txt"), "predoc ini");
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(result.items, lines_of(read_data("golden_text_out.txt"))) << result.log;
}

}  // namespace
