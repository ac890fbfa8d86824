// ztree_gen, the build step of the German modules' decision trees: a good
// table of each form becomes its array; a table that breaks the trees'
// rules is refused, saying where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

struct GenCase {
  const char* name;
  std::string form;
  std::string table;
  bool ok;
  std::string said;  // in the array when ok, in the complaint otherwise
};

TEST(ZtreeGen, Table) {
  const std::vector<GenCase> cases = {
      {"two leaves a node", "6", "0 | 3 | 1 | category 2 | category 4\n1 | 0 | -1 | node 0 | category 1\n", true,
       "{0, -1, 0, -1, 0, 1},"},
      {"a leaf node", "5", "# comment\n0 | - | - | - | - | 59\n1 | - | - | - | - | 69\n2 | 63 | 0 | 0 | 1 | -\n", true,
       "{63, 0, 0, 1, 0},"},
      {"five values", "9", "0 | - | - | - | - | 76 100 120 110 169\n", true, "{-1, 0, -1, -1, 76, 100, 120, 110, 169},"},
      {"nodes out of order", "5", "1 | - | - | - | - | 59\n", false, "numbered from 0"},
      {"a child not below its parent", "6", "0 | 3 | 1 | node 0 | category 1\n", false, "not below its parent"},
      {"a feature out of range", "6", "0 | 42 | 1 | category 0 | category 1\n", false, "feature 42 out of range"},
      {"a category out of range", "6", "0 | 1 | 1 | category 0 | category 11\n", false, "leaf value 11 out of range"},
      {"a value out of range", "9", "0 | - | - | - | - | 76 100 120 110 170\n", false, "out of range"},
      {"too few values", "9", "0 | - | - | - | - | 76 100\n", false, "too few leaf values"},
      {"an empty table", "5", "# nothing\n", false, "no nodes"},
  };
  for (const GenCase& c : cases) {
    kvx::test::TempDir dir;
    const std::string max = c.form == "9" ? "169" : c.form == "5" ? "255" : "10";
    const std::string min = c.form == "9" ? "76" : "0";
    const std::string features = c.form == "6" ? "42" : "64";
    // Through the shell, so that the complaint on standard error is read.
    const std::string command = std::string(KVX_ZTREE) + " " + c.form + " tree " + features + " " + min + " " + max +
                                " " + dir.write("t.txt", c.table) + " " + dir.file("out.cpp") + " 2>&1";
    const kvx::test::ProgramResult r = kvx::test::run_program("/bin/sh", {"-c", command});
    EXPECT_EQ(r.exit_status == 0, c.ok) << c.name << "\n" << r.output;
    const std::string text = c.ok ? dir.read("out.cpp") : r.output;
    EXPECT_NE(text.find(c.said), std::string::npos) << c.name << "\n" << text;
  }
}

}  // namespace
