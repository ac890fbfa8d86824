// The front end's chain predoc ini abrev except through tools/sycrun on a
// fixture text: run plainly and run on a `.dat` built beforehand with -s it
// gives the same items; a dictionary changed after the build applies only
// with except -H.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/bench/temp_dir.h"

namespace {

const std::string kSycrun = KVX_BINARY_DIR "/tools/sycrun/sycrun";

class FrontDat : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.write("dic.txt", "//iso8859-1\nNew York : [n\"j\"u\"##j\"o\"r\"k\"]\nbonjour : <salut>\n");
    m_dir.write("voix.dsc", "fr1 fr " + m_dir.file("dic.txt") + " M 100 100 100 100 100 100 lu - -\n");
    m_dir.write("canaux.dsc",
                "PROCES test\nIN\nmdl null\ni/o plain in.txt\nSYN\nmdl predoc ini abrev except\nvox fr1\nOUT\nmdl "
                "null\ni/o plain out.txt\n");
    std::filesystem::copy_file(std::string(KVX_TEST_DATA_DIR) + "/chain_text.txt", m_dir.file("in.txt"));
  }

  // Runs sycrun in the folder on the description files, or on a static-data
  // file (which holds them); the output lines, or "" when it failed.
  std::string run(const std::string& options, const std::string& module_args = "") {
    const std::string files = options.starts_with("-d") ? "" : "-v voix.dsc -c canaux.dsc -p test ";
    const std::string command = "cd " + m_dir.path().string() + " && KORVEX_DATA_ROOT=" KVX_BINARY_DIR "/synth " +
                                kSycrun + " " + files + "-i in.txt -o out.txt -e log.txt " + options +
                                (module_args.empty() ? "" : " -m " + module_args) + " > /dev/null 2>&1";
    std::remove(m_dir.file("out.txt").c_str());
    if (std::system(command.c_str()) != 0) return "";
    return m_dir.read("out.txt");
  }

  kvx::test::TempDir m_dir;
};

TEST_F(FrontDat, StaticDataFileGivesTheSameItems) {
  const std::string plain = run("");
  for (const char* piece : {"{Monsieur}", "ortho[York]", "{cetera}", "ortho[Bonjour]", "reglo[salut]", "{Docteur}"}) {
    ASSERT_NE(plain.find(piece), std::string::npos) << piece << "\n" << plain << m_dir.read("log.txt");
  }

  run("-s " + m_dir.file("front.dat"));
  ASSERT_NE(m_dir.read("front.dat").size(), 0u) << m_dir.read("log.txt");
  EXPECT_EQ(run("-d " + m_dir.file("front.dat")), plain) << m_dir.read("log.txt");

  // The dictionary changes after the build: the static data keep the old
  // entries, -H reads the file again.
  m_dir.write("dic.txt", "//iso8859-1\nsalut : <bonjour>\n");
  EXPECT_EQ(run("-d " + m_dir.file("front.dat")), plain);
  const std::string reread = run("-d " + m_dir.file("front.dat"), "-H");
  EXPECT_NE(reread.find("ortho[salut]"), std::string::npos) << reread << m_dir.read("log.txt");
  EXPECT_EQ(reread.find("ortho[York]"), std::string::npos) << reread;
  EXPECT_NE(reread.find("{Monsieur}"), std::string::npos) << reread;
}

}  // namespace
