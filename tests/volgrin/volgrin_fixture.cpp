// A small data set of the Russian module (see volgrin_fixture.h).
#include "tests/volgrin/volgrin_fixture.h"

#include <string>

namespace volgrin_test {

namespace {

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

std::string numbered_lines(int count, const std::string& prefix) {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\n";
  return text;
}

// 255 little-endian 16-bit class values (value k is k), then a few bytes.
std::string flx() {
  std::string bytes;
  for (int k = 1; k <= 255; ++k) {
    bytes.push_back(static_cast<char>(k & 0xFF));
    bytes.push_back(static_cast<char>(k >> 8));
  }
  return bytes + "rest";
}

// 75 lines: the parameter lines with their fields after 0xB3, the flag
// lines with their integers after 0xBA.
std::string wordstr() {
  std::string text;
  for (int n = 0; n < 75; ++n) {
    std::string line = "P" + std::to_string(n);
    if (n == 22) {
      line += " \xBA" "0 \xBA" "1 \xBA" "1 \xBA" "1 \xBA" "1";
    } else if (n == 32 || n == 33) {
      line += " \xBA" "1";
    } else {
      for (int field = 1; field <= 5; ++field) line += " \xB3" + std::to_string(n * 10 + field);
    }
    text += line + "\n";
  }
  return text;
}

std::string physical() {
  std::string text;
  for (int r = 0; r < 13; ++r) {
    std::string line = "T" + std::string(1, static_cast<char>('A' + r));
    for (int k = 0; k < 39; ++k) line += " " + std::to_string(r + k);
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string Durations(int entries) {
  std::string text = lines(4, "heading");
  for (int i = 0; i < entries; ++i) {
    const char name[3] = {static_cast<char>('a' + i % 26), static_cast<char>('A' + i / 26), '\0'};
    text += std::string(name) + " \xB3 code \xB3 " + std::to_string(40 + i) + "\n";
  }
  return text + "closing\n";
}

std::string DictIndex(int entries, uint16_t final_value) {
  std::string bytes;
  for (int i = 0; i < entries; ++i) {
    const std::string key = "k" + std::to_string(i);
    bytes.push_back(static_cast<char>(key.size()));
    bytes += key;
    bytes.push_back(static_cast<char>(i));
    bytes.push_back(static_cast<char>(1));
  }
  bytes.push_back(static_cast<char>(final_value & 0xFF));
  bytes.push_back(static_cast<char>(final_value >> 8));
  return bytes;
}

std::map<std::string, std::string> DataSet() {
  return {
      {"f1.dat", std::string("\x02\x0A" "a" "\x02\x0A" "b" "\x02\x00" "c", 9)},
      {"f2.dat", ""},
      {"non_verb1.flx", flx()},
      {"non_verb2.flx", ""},
      {"vverb1.flx", flx()},
      {"vverb2.flx", ""},
      {"types.num", numbered_lines(2, "num type ")},
      {"types.sub", numbered_lines(19, "sub type ")},
      {"types.adj", numbered_lines(11, "adjtype")},
      {"types.vrb", numbered_lines(15, "verb type line ")},
      {"duration.par", Durations(3)},
      {"wordstr.par", wordstr()},
      {"digit1.ini", numbered_lines(373, "w")},
      {"digit2.ini", numbered_lines(373, "w")},
      {"digit3.ini", numbered_lines(373, "w")},
      {"digit4.ini", numbered_lines(373, "w")},
      {"physical.int", physical()},
      {"tr_file1.lst", "\xE7\xE2\xAE \xE8\xE2\xAE\n\xA5\xA3\xAE \xA5\xA2\xAE\nodd\n"},
      {"tr_file2.lst", "\xE7\xE2\xAE \xE8\xE2\xAE\n\xA5\xA3\xAE \xA5\xA2\xAE\n"},
      {"d.dat", "dictionary"},
      {"d.ind", DictIndex(2, 7)},
      {"s.dat", "stems"},
      {"pitch.par", "=83\n"},
  };
}

std::string WriteDataSet(const kvx::test::TempDir& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) dir.write("data/" + name, bytes);
  return dir.write("rsrc.dsc", "Syc.Russkij.DataDir: " + dir.file("data") + "\n");
}

}  // namespace volgrin_test
