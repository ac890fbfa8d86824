// The proso program: a phone file (with "//" comments) becomes one \proso
// block a line; an unknown label and a bad command line fail.
#include <gtest/gtest.h>

#include <string>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

TEST(ProsoProgram, WritesOneBlockALine) {
  kvx::test::TempDir dir;
  const std::string phones = dir.write("x.phones", "// a comment\n_ a // and another\n\nm a\n");
  const kvx::test::ProgramResult r = kvx::test::run_program(KVX_PROSO, {"-l", "unk", "-f", "100:100", phones});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.output,
            "\\proso{sil 250 a 100 0 130 100 0}\n"
            "\\proso{m 100 0 80 100 0 a 100 0 130 100 0}\n");
}

TEST(ProsoProgram, Fails) {
  kvx::test::TempDir dir;
  const std::string phones = dir.write("x.phones", "a\nq\n");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"-l", "en", phones}, 1},
      {{"-l", "klingon", phones}, 2},
      {{"-f", "120", phones}, 2},
      {{"-f", "120:20", phones}, 2},
      {{"-d", "5", phones}, 2},
      {{"-p"}, 2},
      {{"-x", phones}, 2},
      {{dir.file("missing"), phones}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvx::test::run_program(KVX_PROSO, c.args).exit_status, c.status) << testing::PrintToString(c.args);
}

}  // namespace
