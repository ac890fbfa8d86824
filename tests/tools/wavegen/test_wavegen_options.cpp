// wavegen's command line: the result code of every kind of mistake, the
// settings it reads, the path checks, and the texts it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tools/wavegen/wavegen_options.h"
#include "tools/wavegen/wavegen_result.h"

namespace kvx::wavegen {
namespace {

namespace fs = std::filesystem;

// Placeholders replaced by paths of the test's folder.
constexpr const char* kIn = "@in";            // an existing text file
constexpr const char* kMissing = "@missing";  // a file that does not exist
constexpr const char* kOut = "@out";          // a new output file
constexpr const char* kNoDir = "@nodir";      // an output file in a missing folder

// Gives each test its own folder with one existing input file. The tests name paths by
// placeholders, which parse() replaces before it calls the real parser.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { input_ = dir_.write("in.txt", "Bonjour."); }

  // Only an argument that equals a placeholder as a whole is replaced. The list is taken by value,
  // so the caller's table keeps its placeholders.
  ParsedCommandLine parse(std::vector<std::string> args) {
    for (auto& arg : args) {
      if (arg == kIn) arg = input_;
      if (arg == kMissing) arg = dir_.file("missing.txt");
      // The path is only named here; whether a file exists there is up to the test.
      if (arg == kOut) arg = dir_.file("out.wav");
      if (arg == kNoDir) arg = dir_.file("nodir/out.wav");
    }
    return parse_command_line(args);
  }

  test::TempDir dir_;
  std::string input_;
};

struct CodeCase {
  std::vector<std::string> args;
  int code;
};

// All rows share one folder. That works because no row leaves an output file behind that could
// influence the next one.
TEST_F(CommandLine, ResultCodes) {
  // The ranges include both ends: 30 to 200 for pitch and speed, 30 to 65535 for gain. Numbers are
  // plain digits, so "1e2" is refused although it would be 100. The word "-list" must be in lower
  // case, while the values of -t are taken in all lower or all upper case but not as "Text".
  const CodeCase cases[] = {
      {{}, kResultMissingParameter},
      {{"?"}, kResultHelp},
      {{"help"}, kResultHelp},
      {{"?", kOut}, kResultHelp},
      {{kIn}, kResultMissingParameter},
      {{"-list"}, kResultOk},
      {{"-LIST"}, kResultMissingParameter},
      {{"-list", "-a"}, kResultMissingParameter},
      {{"-list", "-a", "127.0.0.1"}, kResultOk},
      {{kIn, kOut}, kResultOk},
      {{kMissing, kOut}, kResultBadInputFile},
      {{kIn, kNoDir}, kResultBadOutputPath},
      {{kIn, kOut, "-d", "2"}, kResultBadParameter},
      {{kIn, kOut, "-d", "-1"}, kResultBadParameter},
      {{kIn, kOut, "-d", "x"}, kResultBadParameter},
      {{kIn, kOut, "-d"}, kResultMissingParameter},
      {{kIn, kOut, "-v"}, kResultMissingParameter},
      {{kIn, kOut, "-t"}, kResultMissingParameter},
      {{kIn, kOut, "-p"}, kResultMissingParameter},
      {{kIn, kOut, "-a"}, kResultMissingParameter},
      {{kIn, kOut, "-x", "1"}, kResultBadParameter},
      {{kIn, kOut, "extra"}, kResultBadParameter},
      {{kIn, kOut, "-t", "speech"}, kResultBadParameter},
      {{kIn, kOut, "-t", "Text"}, kResultBadParameter},
      {{kIn, kOut, "-p", "20"}, kResultBadPitch},
      {{kIn, kOut, "-p", "29"}, kResultBadPitch},
      {{kIn, kOut, "-p", "30"}, kResultOk},
      {{kIn, kOut, "-p", "200"}, kResultOk},
      {{kIn, kOut, "-p", "201"}, kResultBadPitch},
      {{kIn, kOut, "-p", "1e2"}, kResultBadPitch},
      {{kIn, kOut, "-s", "29"}, kResultBadSpeed},
      {{kIn, kOut, "-s", "30"}, kResultOk},
      {{kIn, kOut, "-s", "200"}, kResultOk},
      {{kIn, kOut, "-s", "201"}, kResultBadSpeed},
      {{kIn, kOut, "-g", "0"}, kResultBadGain},
      {{kIn, kOut, "-g", "29"}, kResultBadGain},
      {{kIn, kOut, "-g", "30"}, kResultOk},
      {{kIn, kOut, "-g", "65535"}, kResultOk},
      {{kIn, kOut, "-g", "65536"}, kResultBadGain},
      // The modes are read first: -d 2 wins over a missing input file.
      {{kMissing, kOut, "-d", "2"}, kResultBadParameter},
      // In text mode the first parameter is no file.
      {{"Hello", kOut, "-t", "text"}, kResultOk},
      {{"Hello", kOut, "-t", "FILE"}, kResultBadInputFile},
      // The input is checked before the output, the output before options.
      {{kMissing, kNoDir}, kResultBadInputFile},
      {{kIn, kNoDir, "-p", "20"}, kResultBadOutputPath},
      // Options are read in order: the first mistake counts.
      {{kIn, kOut, "-s", "20", "-p", "20"}, kResultBadSpeed},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& arg : c.args) line += arg + " ";
    // The trace shows the placeholders and not the paths, so a failing row can be found in the
    // table by its text.
    SCOPED_TRACE(line);
    EXPECT_EQ(parse(c.args).code, c.code);
  }
}

TEST_F(CommandLine, DefaultsWithoutOptions) {
  const auto parsed = parse({kIn, kOut});
  ASSERT_EQ(parsed.code, kResultOk);
  const WavegenOptions& o = parsed.options;
  EXPECT_TRUE(o.display);
  EXPECT_FALSE(o.list_voices);
  EXPECT_FALSE(o.text_mode);
  EXPECT_EQ(o.input_file, input_);
  EXPECT_EQ(o.output_file, dir_.file("out.wav"));
  EXPECT_EQ(o.voice, "tobiah16");
  // Zero stands for "not given" in pitch, speed and gain. It cannot be mistaken for a setting,
  // since all three ranges start at 30.
  EXPECT_EQ(o.pitch, 0);
  EXPECT_EQ(o.speed, 0);
  EXPECT_EQ(o.gain, 0);
  // An empty address is kept apart from a given one; the help text says that the server is then
  // looked up in Kvxapi.conf.
  EXPECT_FALSE(o.address.has_value());
}

TEST_F(CommandLine, EveryOptionIsTaken) {
  // The text is a single argument, so its spaces and the percent sign must come through unchanged.
  const auto parsed = parse({"Bonjour 100 %", kOut, "-d", "0", "-p", "120", "-s", "80", "-g",
                             "4000", "-v", "anselm8mu", "-t", "TEXT", "-a", "10.1.2.3"});
  ASSERT_EQ(parsed.code, kResultOk);
  const WavegenOptions& o = parsed.options;
  EXPECT_FALSE(o.display);
  EXPECT_TRUE(o.text_mode);
  EXPECT_EQ(o.text, "Bonjour 100 %");
  // In text mode the first parameter goes to text and input_file stays empty; without it the
  // parameter goes to input_file.
  EXPECT_TRUE(o.input_file.empty());
  EXPECT_EQ(o.pitch, 120);
  EXPECT_EQ(o.speed, 80);
  EXPECT_EQ(o.gain, 4000);
  EXPECT_EQ(o.voice, "anselm8mu");
  // The optional is compared with the string directly, so a missing address fails the check too.
  EXPECT_EQ(o.address, "10.1.2.3");
}

TEST_F(CommandLine, DisplayOffIsKnownWhenALaterMistakeIsFound) {
  const auto parsed = parse({kIn, kOut, "-p", "20", "-d", "0"});
  EXPECT_EQ(parsed.code, kResultBadPitch);
  // The options are filled in even when the code reports a mistake. A caller can therefore obey -d
  // 0 before it prints the message for that mistake, although -d comes after the bad pitch.
  EXPECT_FALSE(parsed.options.display);
}

TEST_F(CommandLine, ListingTakesTheThirdParameterAsServer) {
  // "-x" is refused as an option in a normal run, but here the second parameter is not looked at:
  // the position alone makes the third one the address.
  const auto parsed = parse({"-list", "-x", "192.0.2.7"});
  ASSERT_EQ(parsed.code, kResultOk);
  EXPECT_TRUE(parsed.options.list_voices);
  EXPECT_EQ(parsed.options.address, "192.0.2.7");

  const auto alone = parse({"-list"});
  ASSERT_EQ(alone.code, kResultOk);
  EXPECT_TRUE(alone.options.list_voices);
  EXPECT_FALSE(alone.options.address.has_value());
}

// Parsing has an effect on disk: a command line that is accepted clears the output name.
// WaveOutputFile::create() refuses a name that exists, so a second run to the same file depends on
// this removal.
TEST_F(CommandLine, EarlierOutputFileIsRemoved) {
  const std::string out = dir_.write("out.wav", "old audio");
  ASSERT_EQ(parse({kIn, kOut}).code, kResultOk);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(CommandLine, OutputPathOnlyTouchesWhatItNames) {
  // A link named as output is removed itself; what it points to stays.
  const std::string target = dir_.write("precious.txt", "keep");
  // The link is called out.wav because that is the path parse() puts in for the output
  // placeholder.
  const std::string link = dir_.file("out.wav");
  fs::create_symlink(target, link);
  ASSERT_EQ(parse({kIn, kOut}).code, kResultOk);
  // symlink_status() looks at the link itself. A plain exists(link) would follow it and report on
  // the target instead.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::exists(target));

  // A folder named as output is never removed.
  fs::create_directory(dir_.file("folder"));
  // A folder passes the path checks and gives kResultOk, so this code does not promise that a file
  // can be created under the name.
  EXPECT_EQ(parse({kIn, dir_.file("folder")}).code, kResultOk);
  EXPECT_TRUE(fs::is_directory(dir_.file("folder")));

  // A backslash is part of a file name, not a folder separator: the file
  // goes into the named folder, and no folder "sub" is asked for.
  EXPECT_EQ(parse({kIn, dir_.file("sub\\out.wav")}).code, kResultOk);
  // The folder is the part before the last '/'.
  fs::create_directory(dir_.file("real"));
  EXPECT_EQ(parse({kIn, dir_.file("real/out.wav")}).code, kResultOk);
  // "in.txt" exists but is a file, so it is not enough for the part before the last '/' to exist:
  // it has to be a folder.
  EXPECT_EQ(parse({kIn, dir_.file("in.txt/out.wav")}).code, kResultBadOutputPath);
}

// The text is compared in full, including the space after "create" and the uneven spacing in the
// option list, so any change to the help has to be made here as well.
TEST(ResultMessages, HelpTextLineByLine) {
  const std::string expected =
      "wavegen InputFile Outputfile -option value\n"
      "\n"
      "InputFile   : path of the text file\n"
      "OutputFile  : path of the wave file to create \n"
      "option      : option code\n"
      "value       : value affected to the option\n"
      "\n"
      "Option list :\n"
      "-d : display messages, 1 display (default), 0 no display\n"
      "-p : pitch,        30 -> 200\n"
      "-s : speed,        30 -> 200\n"
      "-g : gain,          30 -> 65535\n"
      "-v : voice name (see option -list below)\n"
      "-t : text, the first parameter is taken as the input text to generate file\n"
      "-a : Server address (if you don't specify the address wavegen will try to read "
      "Kvxapi.conf to find server information. See KvxApi documentation)\n"
      "\n"
      "To display all the voices available : wavegen -list <-a AddrServer>\n"
      "\n"
      "For all parameter with a space :  \"parameter\"\n"
      " wavegen 1.400 KvxAPI version \n";
  EXPECT_EQ(help_text(), expected);
  // As a result message the help gets one leading newline and, unlike the failures, no hint to see
  // the help.
  EXPECT_EQ(result_message(kResultHelp), "\n" + expected);
}

TEST(ResultMessages, FailureTexts) {
  // Every failure text checked below ends with this hint; success gives an empty string, so it can
  // be printed without a test.
  const std::string see_help = "See help for more information (wavegen ?).\n";
  EXPECT_EQ(result_message(kResultOk), "");
  EXPECT_EQ(result_message(kResultMissingParameter),
            "\nOne or many parameters are missing.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadParameter), "\nA parameter is incorrect.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadInputFile),
            "\nInput file path is incorrect or the input file doesn't exist.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadPitch),
            "\nPitch value must be between 30 and 200.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadSpeed),
            "\nSpeed value must be between 30 and 200.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadGain),
            "\nGain value must be between 30 and 65535.\n" + see_help);
  EXPECT_EQ(result_message(kResultBadVoice),
            "\nVoice parameter or frequency parameter is incorrect.\n" + see_help);
  // The tabs and the backslash in "and\or" are part of the expected text.
  EXPECT_EQ(result_message(kResultInitFailed),
            "\nError during initialisation.\nCould be due to: \n\tWrong server address \n"
            "\tIncorrect voice parameter and\\or incorrect frequency.\n" +
                see_help);
  // This message and the enumeration one start without the newline that opens the other failure
  // texts.
  EXPECT_EQ(result_message(kResultVoiceParamFailed),
            "Error during initialisation of voice parameter .\n" + see_help);
  EXPECT_EQ(result_message(kResultEnumerationFailed),
            "Error during voices enumeration.\n" + see_help);
}

}  // namespace
}  // namespace kvx::wavegen
