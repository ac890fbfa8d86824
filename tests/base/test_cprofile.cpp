#include "base/cprofile.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/bench/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A fresh temporary directory, removed at the end; the current directory is
// restored too.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { old_cwd_ = fs::current_path(); }
  void TearDown() override { fs::current_path(old_cwd_); }
  std::string Write(const std::string& name, const std::string& text) {
    return tmp_.write(name, text);
  }

  kvx::test::TempDir tmp_;
  fs::path dir_ = tmp_.path();
  fs::path old_cwd_;
};

struct StringCase {
  const char* what;
  const char* text;
  const char* section;
  const char* key;
  int size;
  int result;
  const char* out;
};

TEST_F(ProfileTest, GetStringCases) {
  const StringCase cases[] = {
      {"plain key", "[DEFAULTSERVER]\nPort=6666\n", "DEFAULTSERVER", "Port", 64, 4, "6666"},
      {"leading blanks and blank after =", "[DEFAULTSERVER]\n  port= 6666\n", "DEFAULTSERVER", "Port", 64, 4,
       "6666"},
      {"blank before = is part of the key", "[DEFAULTSERVER]\nPort = 6666\n", "DEFAULTSERVER", "Port", 64, 0,
       "dflt"},
      {"key with its blank", "[DEFAULTSERVER]\nPort = 6666\n", "DEFAULTSERVER", "Port ", 64, 4, "6666"},
      {"section ignores case", "[defaultServer]\nAdr=127.0.0.1\n", "DEFAULTSERVER", "ADR", 64, 9, "127.0.0.1"},
      {"value cut to size", "[S]\nk=abc\n", "S", "k", 3, 2, "ab"},
      {"size one", "[S]\nk=abc\n", "S", "k", 1, 0, ""},
      {"empty value gives the default", "[S]\nk=\n", "S", "k", 64, 0, "dflt"},
      {"value keeps trailing blanks", "[S]\nk=a b  \r\n", "S", "k", 64, 5, "a b  "},
      {"Ctrl-Z ends a value", "[S]\nk=ab\x1a" "cd\n", "S", "k", 64, 2, "ab"},
      {"value on a last line without line end", "[S]\nk=xyz", "S", "k", 64, 3, "xyz"},
      {"only the first section of a name", "[S]\na=1\n[T]\nk=2\n[S]\nk=3\n", "S", "k", 64, 0, "dflt"},
      {"first matching key wins", "[S]\nk=1\nK=2\n", "S", "k", 64, 1, "1"},
      {"other sections are skipped", "[T]\nk=1\n[S]\nk=2\n", "S", "k", 64, 1, "2"},
      {"missing section", "[T]\nk=1\n", "S", "k", 64, 0, "dflt"},
      {"missing key", "[S]\nj=1\n", "S", "k", 64, 0, "dflt"},
      {"line without = is skipped", "[S]\nk\nk=5\n", "S", "k", 64, 1, "5"},
      {"key before a section", "k=1\n[S]\nk=2\n", "S", "k", 64, 1, "2"},
      {"comment with //", "[S]\n//k=1\nk=2\n", "S", "k", 64, 1, "2"},
      {"comment with #", "[S]\n  #k=1\nk=2\n", "S", "k", 64, 1, "2"},
      {"other comment starts", "[S]\n!k=1\n:k=1\n;k=1\n\\k=1\n\tk=2\n", "S", "k", 64, 1, "2"},
      {"header without ] on a last line", "[S", "S", "k", 64, 0, "dflt"},
      {"header without ] is not a match", "[S\nk=1\n", "S", "k", 64, 0, "dflt"},
      {"value with =", "[S]\nk=a=b\n", "S", "k", 64, 3, "a=b"},
  };
  for (const StringCase& c : cases) {
    const std::string file = Write("case.ini", c.text);
    CProfile profile;
    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(profile.GetString(c.section, c.key, "dflt", out, c.size, file.c_str(), false), c.result) << c.what;
    if (c.size > 1 || c.result > 0) {
      EXPECT_STREQ(out, c.out) << c.what;
    } else {
      EXPECT_EQ(out[0], '\0') << c.what;  // the default, cut to nothing
    }
  }
}

TEST_F(ProfileTest, LongLineContinuesAsTheNextLine) {
  // The first 254 characters are read as one line; the rest is a line of
  // its own, here holding a key.
  const std::string file = Write("long.ini", "[S]\n" + std::string(254, ' ') + "k=7\n");
  CProfile profile(file.c_str());
  char out[8];
  EXPECT_EQ(profile.GetString("S", "k", "", out, sizeof out, nullptr, false), 1);
  EXPECT_STREQ(out, "7");
}

TEST_F(ProfileTest, ResultCodes) {
  const std::string file = Write("codes.ini", "[S]\nk=v\n");
  char out[16];

  CProfile none;
  EXPECT_EQ(none.GetString("S", "k", "d", out, sizeof out), CProfile::PROFILE_NO_FILE_NAME);
  EXPECT_STREQ(out, "d");

  CProfile missing((dir_ / "nothere.ini").c_str());
  EXPECT_EQ(missing.GetString("S", "k", "d", out, sizeof out, nullptr, false), CProfile::PROFILE_NO_SUCH_FILE);

  // A socket file exists but cannot be opened as a file (also as root).
  const std::string sock_path = (dir_ / "sock.ini").string();
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, sock_path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  CProfile unreadable(sock_path.c_str());
  EXPECT_EQ(unreadable.GetString("S", "k", "d", out, sizeof out, nullptr, false), CProfile::PROFILE_CANNOT_OPEN);
  close(s);

  CProfile profile(file.c_str());
  EXPECT_EQ(profile.GetString(nullptr, "k", "d", out, sizeof out, nullptr, false),
            CProfile::PROFILE_BAD_SECTION_OR_KEY);
  EXPECT_EQ(profile.GetString("S", "", "d", out, sizeof out, nullptr, false), CProfile::PROFILE_BAD_SECTION_OR_KEY);
  EXPECT_EQ(profile.GetString("S", "k", "d", nullptr, 16, nullptr, false), CProfile::PROFILE_NO_OUTPUT);
  EXPECT_EQ(profile.GetString("S", "k", "d", out, 0, nullptr, false), CProfile::PROFILE_NO_OUTPUT);

  // Without a default, out is left alone.
  std::strcpy(out, "keep");
  EXPECT_EQ(profile.GetString("S", "x", nullptr, out, sizeof out, nullptr, false), 0);
  EXPECT_STREQ(out, "keep");
}

TEST_F(ProfileTest, OverlongFileNameIsRefusedNotCut) {
  const std::string file = Write("x.ini", "[S]\nk=v\n");
  // The same file named through a path longer than 255 characters.
  std::string longName = dir_.string();
  while (longName.size() < 300) longName += "/.";
  longName += "/x.ini";
  char out[8];
  CProfile profile(longName.c_str());
  EXPECT_EQ(profile.GetString("S", "k", "d", out, sizeof out, nullptr, false), CProfile::PROFILE_NO_FILE_NAME);
  EXPECT_EQ(profile.GetString("S", "k", "d", out, sizeof out, file.c_str(), false), 1);
}

struct IntCase {
  const char* value;
  int result;
  int status;
};

TEST_F(ProfileTest, GetIntCases) {
  const IntCase cases[] = {
      {"0x1A", 26, 4},     {"0X1a", 26, 4},  {"12abc", 12, 5},   {"abc", -7, 3},         {"-42", -42, 3},
      {"  +8", 8, 2},      {"0xZZ", -7, 4},  {"0xFFFFFFFF", -1, 10}, {"99999999999", -7, 11}, {"", -7, 0},
  };
  for (const IntCase& c : cases) {
    const std::string file = Write("int.ini", std::string("[S]\nn=") + c.value + "\n");
    CProfile profile;
    int status = 12345;
    EXPECT_EQ(profile.GetInt("S", "n", -7, status, file.c_str(), false), c.result) << c.value;
    EXPECT_EQ(status, c.status) << c.value;
  }
  CProfile profile;
  int status = 0;
  EXPECT_EQ(profile.GetInt("S", "n", 5, status, (dir_ / "none.ini").c_str(), false), 5);
  EXPECT_EQ(status, CProfile::PROFILE_NO_SUCH_FILE);
}

TEST_F(ProfileTest, LocalFileIsPreferredAndSticks) {
  const std::string installed = Write("etc/korvex.conf", "[PATH]\nLog=/installed\n");
  Write("work/korvex.conf", "[PATH]\nLog=/local\n");
  fs::current_path(dir_ / "work");

  CProfile profile;
  char out[32];
  EXPECT_EQ(profile.GetString("PATH", "Log", "", out, sizeof out, installed.c_str(), false), 10);
  EXPECT_STREQ(out, "/installed");

  EXPECT_EQ(profile.GetString("PATH", "Log", "", out, sizeof out, installed.c_str(), true), 6);
  EXPECT_STREQ(out, "/local");
  // The local name stays the object's file name for later calls.
  EXPECT_EQ(profile.GetString("PATH", "Log", "", out, sizeof out, nullptr, false), 6);
  EXPECT_STREQ(out, "/local");
  int status = 0;
  Write("work/korvex.conf", "[PATH]\nLog=/local\nN=3\n");
  EXPECT_EQ(profile.GetInt("PATH", "N", 0, status, nullptr, false), 3);

  // Without a local copy the given file is read.
  fs::current_path(dir_);
  EXPECT_EQ(profile.GetString("PATH", "Log", "", out, sizeof out, installed.c_str(), true), 10);
  EXPECT_STREQ(out, "/installed");
}

TEST(ProfileHelpersTest, SkipSpaces) {
  char text[] = " \t x y";
  EXPECT_STREQ(CProfile::SkipSpaces(text), "x y");
  char none[] = "";
  EXPECT_STREQ(CProfile::SkipSpaces(none), "");
}

TEST(ProfileHelpersTest, StrLowNCpy) {
  const struct {
    const char* src;
    int len;
    int size;
    int result;
    const char* out;
  } cases[] = {
      {"ABCdef", 6, 16, 1, "abcdef"}, {"ABCdef", 3, 16, 1, "abc"}, {"ABCdef", 6, 4, 0, "abc"},
      {"AB", 10, 16, 1, "ab"},        {"ABC", 3, 4, 1, "abc"},     {"\xC9T\xC9", 3, 8, 1, "\xC9t\xC9"},
  };
  for (const auto& c : cases) {
    char out[16];
    EXPECT_EQ(CProfile::StrLowNCpy(out, c.src, c.len, c.size), c.result) << c.src << " " << c.len << " " << c.size;
    EXPECT_STREQ(out, c.out);
  }
  char out[4];
  EXPECT_EQ(CProfile::StrLowNCpy(out, "a", 0, 4), -1);
  EXPECT_EQ(CProfile::StrLowNCpy(out, "a", 1, 0), -1);
}

}  // namespace
