// German as a listener hears it: each case of data/german_readings.txt is a
// text read through the front end and the German chain (sycrun, the
// morphology and abbreviation tables the build writes), and one view of
// what came out, as a German speaker expects it:
//
//   tokens  the pre-processor's words and punctuation, "|" at each
//           sentence end (gppg)
//   words   the morphology's transcriptions and punctuation, "|" at each
//           sentence end (gppg dmor)
//   phones  the phoneme labels, and "#ms" for each pause (the whole chain)
//   tune    "rise" or "fall": where the pitch of the last voiced phoneme
//           goes (the whole chain)
//
// And data/written_spoken.txt: written forms that the whole chain reads as
// the same sentences spelled out (the phones view of both sides).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/same_reading.h"
#include "tests/bench/table_rows.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

// The item lines of a text through the front end and modules.
std::vector<std::string> chain_lines(const std::string& modules, const std::string& utf8, std::string* log) {
  int status = -1;
  const std::vector<std::string> lines = kvx::test::front_chain_lines(
      KVX_SYCRUN, modules, "de1", "de", "//iso8859-1\n", KVX_BINARY_DIR "/synth", kvx::test::Cp1252(utf8) + "\n",
      log, &status, {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"});
  EXPECT_EQ(status, 0) << *log;
  return lines;
}

// The value of a field ("word=", "punct=") of a helper record line, "" when
// it has none.
std::string field(const std::string& line, const std::string& name) {
  const size_t at = line.find("{" + name + "=") != std::string::npos ? line.find("{" + name + "=") + 1
                                                                        : line.find(":" + name + "=");
  if (at == std::string::npos) return "";
  const size_t start = line.find('=', at) + 1;
  return line.substr(start, line.find(':', start) - start);
}

// The payload of a text item line ("KIND {payload}").
std::string payload(const std::string& line) {
  const size_t open = line.find('{');
  const size_t close = line.rfind('}');
  return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

bool starts(const std::string& line, const char* kind) { return line.rfind(kind, 0) == 0; }

void append(std::string* out, const std::string& piece) {
  if (piece.empty()) return;
  if (!out->empty()) *out += ' ';
  *out += piece;
}

std::string tokens(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (starts(line, "SYC_GER_HLP")) {
      const std::string word = field(line, "word");
      const std::string punct = field(line, "punct");
      append(&out, !word.empty() ? word : punct == " " ? "" : punct);
    }
    if (starts(line, "SYC_SGM")) append(&out, "|");
  }
  return out;
}

std::string words(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (starts(line, "SYC_ALL_MOR_WORD")) {
      const std::string text = payload(line);
      append(&out, text.substr(0, text.find(' ')));
    }
    if (starts(line, "SYC_SGM")) append(&out, "|");
  }
  return out;
}

std::string phones(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (starts(line, "SYC_PHO ")) append(&out, line.substr(8, line.find(' ', 8) - 8));
    if (starts(line, "SYC_SIL")) append(&out, "#" + line.substr(8, line.find(' ', 8) - 8));
  }
  return out;
}

// Where the pitch of the last voiced phoneme goes: its first and its last
// pitch value ("[start,0] ms [end,0] ...").
std::string tune(const std::vector<std::string>& lines) {
  const std::regex pitch(R"(\[ *(-?[0-9]+),)");
  std::string out = "none";
  for (const std::string& line : lines) {
    if (!starts(line, "SYC_PHO ")) continue;
    std::vector<int> values;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), pitch); it != std::sregex_iterator(); ++it) {
      values.push_back(std::stoi((*it)[1]));
    }
    if (values.empty() || values.front() == 0) continue;
    out = values.back() > values.front() ? "rise" : values.back() < values.front() ? "fall" : "level";
  }
  return out;
}

struct View {
  const char* name;
  const char* modules;
  std::string (*render)(const std::vector<std::string>&);
};

const View kViews[] = {{"tokens", "gppg", tokens},
                       {"words", "gppg dmor", words},
                       {"phones", "gppg dmor dpar dpro", phones},
                       {"tune", "gppg dmor dpar dpro", tune}};

TEST(GermanReadings, AsAListenerExpectsThem) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/german_readings.txt");
  ASSERT_GT(rows.size(), 20u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u) << row[0];
    const View* view = nullptr;
    for (const View& v : kViews) {
      if (row[1] == v.name) view = &v;
    }
    ASSERT_NE(view, nullptr) << row[0] << ": no view " << row[1];
    std::string log;
    const std::vector<std::string> lines = chain_lines(view->modules, row[0], &log);
    EXPECT_EQ(kvx::test::Utf8(view->render(lines)), row[2]) << row[0] << " (" << row[1] << ")";
    EXPECT_EQ(log.find("ERREUR FATALE"), std::string::npos) << row[0] << "\n" << log;
  }
}

TEST(GermanReadings, WrittenFormsAsSpelledOut) {
  const auto read = [](const std::string& text) {
    std::string log;
    return phones(chain_lines("gppg dmor dpar dpro", text, &log));
  };
  EXPECT_EQ(kvx::test::DifferentReadings(KVX_TEST_DATA_DIR "/written_spoken.txt", read), "");
}

}  // namespace
