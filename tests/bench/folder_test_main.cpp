// The main of a test folder's program (kvx_add_test builds a folder's test
// files into one program). CTest names the test file whose tests a run is
// for in KVX_TEST_SOURCE; the run is then limited to the tests defined in
// that file, so each file's tests still run in a process of their own.
// Without KVX_TEST_SOURCE the program runs like any test program (all its
// tests, --gtest_filter as given).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

bool ends_with_file(const char* path, const std::string& file) {
  const std::string p = path != nullptr ? path : "";
  return p == file || (p.size() > file.size() && p.compare(p.size() - file.size(), file.size(), file) == 0 &&
                       p[p.size() - file.size() - 1] == '/');
}

std::string full_name(const testing::TestInfo& info) {
  return std::string(info.test_suite_name()) + "." + info.name();
}

// The filter that selects the tests defined in FILE, or an empty string
// (with the reason written) when there are none or when one of them has a
// name that a test of another file has too (the filter would run both).
std::string filter_for_file(const std::string& file) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::set<std::string> mine;
  std::set<std::string> others;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      (ends_with_file(info.file(), file) ? mine : others).insert(full_name(info));
    }
  }
  if (mine.empty()) {
    std::fprintf(stderr, "no test of this program is defined in %s\n", file.c_str());
    return "";
  }
  std::string filter;
  for (const std::string& name : mine) {
    if (others.count(name) != 0) {
      std::fprintf(stderr, "the test %s of %s has the name of a test of another file\n", name.c_str(), file.c_str());
      return "";
    }
    filter += (filter.empty() ? "" : ":") + name;
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* source = std::getenv("KVX_TEST_SOURCE");
  if (source != nullptr && *source != '\0') {
    const std::string filter = filter_for_file(source);
    if (filter.empty()) return 1;
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
