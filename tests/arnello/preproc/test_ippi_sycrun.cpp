// End to end with sycrun: Italian text, with an embedded reading switch, a
// user exception and a voice item between its lines, through the front end
// (predoc, ini) and ippi; the items written are compared with a golden file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::TempDir;

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// One engine run: predoc and ini read the plain input, ippi (with its
// options) pre-processes, the output is written as item lines.
class ChainRun {
 public:
  explicit ChainRun(const std::string& ippi_options = "") {
    m_dir.write("voix.dsc", "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    std::string channels = "PROCES ippi\nIN\nmdl predoc ini\ni/o plain\nvox it1\nSYN\nmdl ippi\nvox it1\n";
    if (!ippi_options.empty()) channels += "prm " + ippi_options + "\n";
    channels += "OUT\nmdl null\ni/o plain\nvox it1\n";
    m_dir.write("canaux.dsc", channels);
  }

  std::vector<std::string> run(const std::string& input) {
    const kvx::test::ProgramResult r = kvx::test::run_program(
        KVX_SYCRUN, {"-v", m_dir.file("voix.dsc"), "-c", m_dir.file("canaux.dsc"), "-i", m_dir.write("in.txt", input),
                     "-o", m_dir.file("out.txt"), "-e", m_dir.file("engine.log")});
    m_status = r.exit_status;
    return lines_of(m_dir.read("out.txt"));
  }
  int status() const { return m_status; }
  std::string log() const { return m_dir.read("engine.log"); }

 private:
  TempDir m_dir;
  int m_status = -1;
};

TEST(IppiSycrun, ItalianTextThroughTheFrontEndMatchesTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> out = chain.run(read_data("chain_in.txt"));
  EXPECT_EQ(chain.status(), 0) << chain.log();
  EXPECT_EQ(out, lines_of(read_data("chain_out.txt"))) << chain.log();
}

TEST(IppiSycrun, TheInputCodingOption) {
  for (const char* good : {"-a d", "-a iso", "-d"}) {
    ChainRun chain(good);
    EXPECT_EQ(chain.run("Ciao.\n").front().rfind("SYC_DIACR", 0), 0u) << good;
    EXPECT_EQ(chain.log().find("Parameter error"), std::string::npos) << good << chain.log();
  }
  ChainRun bad("-a x");
  bad.run("Ciao.\n");
  EXPECT_NE(bad.log().find("Parameter error for ippi: -a { d[os] | i[so] }"), std::string::npos) << bad.log();
}

}  // namespace
