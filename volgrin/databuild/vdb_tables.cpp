// The text tables of the Russian data set: the accent-type files, the
// prosodic parameters, the intonation table, the allophone durations, the
// start pitch and the transfer lists. Each source is the file's text in
// UTF-8 (the tables with "#" comment lines, which are not written).
#include <cstdlib>
#include <set>

#include "volgrin/databuild/vdb_build.h"

namespace vdb {

namespace {

constexpr char kBar = '\xB3';        // | before a parameter
constexpr char kDoubleBar = '\xBA';  // || before a flag

std::string joined(const std::vector<SourceLine>& lines) {
  std::string text;
  for (const SourceLine& line : lines) text += line.text + "\n";
  return text;
}

void check_length(const Source& source, const SourceLine& line, size_t limit) {
  if (chars(line.text) > limit) {
    source.refuse(line.number, "a line of more than " + std::to_string(limit) + " characters");
  }
}

// types.*: one line per accent type; the pattern columns hold "+" (the
// form keeps the stem's stress) or "-" (the ending decides).
void build_types(const std::string& dir, const char* name, size_t lines, size_t columns, Output* out) {
  const Source source(dir, std::string(name) + ".txt");
  const std::vector<SourceLine> content = source.content();
  if (content.size() != lines) {
    source.refuse(0, std::to_string(content.size()) + " types, the file has " + std::to_string(lines));
  }
  for (const SourceLine& line : content) {
    check_length(source, line, 78);  // read with its line end in 79 characters
    if (line.text.size() < columns || line.text.find_first_not_of("+-") < columns) {
      source.refuse(line.number, "the first " + std::to_string(columns) + " columns hold + or -");
    }
  }
  out->add(name, joined(content));
}

// The decimal number right after the k-th separator of a line.
bool number_after(const std::string& line, char separator, int k, bool integer) {
  size_t at = std::string::npos;
  for (int i = 0; i < k; ++i) {
    at = line.find(separator, at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return false;
  }
  const char* start = line.c_str() + at + 1;
  char* end = nullptr;
  if (integer) {
    const long v = std::strtol(start, &end, 10);
    if (v < 0 || v > 255) return false;
  } else {
    std::strtod(start, &end);
  }
  return end != start;
}

void build_wordstr(const std::string& dir, Output* out) {
  const Source source(dir, "wordstr.txt");
  const std::vector<SourceLine>& lines = source.lines();
  if (lines.size() < 75) source.refuse(0, "fewer than 75 lines");
  struct Need {
    int line;
    char separator;
    std::vector<int> fields;
  };
  const std::vector<Need> needs = {
      {7, kBar, {1, 2}},       {8, kBar, {1, 2}},          {9, kBar, {1, 2}},  {18, kBar, {1, 2, 3, 4, 5}},
      {19, kBar, {1, 2, 3, 4, 5}}, {20, kBar, {1, 2, 4}}, {22, kDoubleBar, {1, 2, 3, 4, 5}},
      {32, kDoubleBar, {1}},   {33, kDoubleBar, {1}},      {43, kBar, {1}},    {44, kBar, {1}},
      {46, kBar, {1}},         {49, kBar, {1}},            {52, kBar, {1}},    {55, kBar, {1}},
      {60, kBar, {1, 2, 3}},   {62, kBar, {1}},            {64, kBar, {1}},    {66, kBar, {1}},
      {67, kBar, {1}},         {68, kBar, {1}},            {71, kBar, {1}},    {74, kBar, {1}},
  };
  for (const SourceLine& line : lines) check_length(source, line, 119);
  for (const Need& need : needs) {
    const SourceLine& line = lines[static_cast<size_t>(need.line)];
    for (int field : need.fields) {
      if (!number_after(line.text, need.separator, field, need.separator == kDoubleBar)) {
        source.refuse(line.number, std::string(need.separator == kBar ? "value " : "flag ") + std::to_string(field) +
                                       " missing after its separator");
      }
    }
  }
  out->add("wordstr.par", joined(lines));
}

// physical.int: 13 tunes, two letters and 39 values of 8 bits, each after
// exactly one blank.
void build_physical(const std::string& dir, Output* out) {
  const Source source(dir, "physical.txt");
  const std::vector<SourceLine> content = source.content();
  if (content.size() != 13) source.refuse(0, std::to_string(content.size()) + " tunes, the table has 13");
  for (const SourceLine& line : content) {
    check_length(source, line, 255);
    const std::vector<std::string> w = words(line.text);
    if (w.size() != 40 || w[0].size() != 2) source.refuse(line.number, "two letters and 39 values expected");
    std::string normal = w[0];
    for (size_t i = 1; i < w.size(); ++i) {
      long value = 0;
      if (!parse_int(w[i], -128, 127, &value)) source.refuse(line.number, "a value outside -128 to 127");
      normal += " " + w[i];
    }
    if (normal != line.text) source.refuse(line.number, "one blank before each value");
  }
  out->add("physical.int", joined(content));
}

// duration.par: four heading lines, one line per code ("code | what |
// duration"), a closing line; at most 100 codes.
void build_durations(const std::string& dir, Output* out) {
  const Source source(dir, "duration.txt");
  const std::vector<SourceLine> content = source.content();
  if (content.size() < 6) source.refuse(0, "four heading lines, the codes and a closing line expected");
  if (content.size() - 5 > 100) source.refuse(0, "more than 100 codes");
  std::set<std::string> names;
  for (size_t i = 0; i < content.size(); ++i) {
    const SourceLine& line = content[i];
    check_length(source, line, 119);
    if (i < 4 || i + 1 == content.size()) continue;
    const std::string name = line.text.substr(0, 2);
    if (name.size() < 2 || name[0] == ' ') source.refuse(line.number, "a code starts the line");
    if (!names.insert(name).second) source.refuse(line.number, "code \"" + name + "\" given twice");
    const size_t first = line.text.find(kBar);
    const size_t second = first == std::string::npos ? first : line.text.find(kBar, first + 1);
    const std::vector<std::string> after =
        second == std::string::npos ? std::vector<std::string>{} : words(line.text.substr(second + 1));
    long ms = 0;
    if (after.empty() || !parse_int(after[0], 1, 10000, &ms)) {
      source.refuse(line.number, "code, what and duration (1 to 10000) between two bars expected");
    }
  }
  out->add("duration.par", joined(content));
}

void build_pitch(const std::string& dir, Output* out) {
  const Source source(dir, "pitch.txt");
  const std::vector<SourceLine>& lines = source.lines();
  long pitch = 0;
  if (lines.empty() || lines[0].text.empty() || lines[0].text[0] != '=' ||
      !parse_int(lines[0].text.substr(1), 1, 1000, &pitch)) {
    source.refuse(1, "\"=\" and a pitch of 1 to 1000 expected");
  }
  out->add("pitch.par", lines[0].text + "\n");
}

// tr_file1.lst and tr_file2.lst: for each entry a line of the word(s) and
// a line of their reading(s); the first list keeps the text before the
// first blank, the second what follows it, so both are written alike.
void build_transfers(const std::string& dir, Output* out) {
  const Source source(dir, "transfers.txt");
  std::string text;
  size_t pairs = 0;
  for (const SourceLine& line : source.content()) {
    const size_t eq = line.text.find(" = ");
    if (eq == std::string::npos) source.refuse(line.number, "expected \"word = reading\"");
    const std::vector<std::string> from = words(line.text.substr(0, eq));
    const std::vector<std::string> to = words(line.text.substr(eq + 3));
    if (from.empty() || from.size() > 2 || from.size() != to.size()) {
      source.refuse(line.number, "one or two words and as many readings expected");
    }
    std::string a = from[0] + (from.size() == 2 ? " " + from[1] : "");
    std::string b = to[0] + (to.size() == 2 ? " " + to[1] : "");
    if (chars(a) > 19 || chars(b) > 19) source.refuse(line.number, "more than 19 characters on a line");
    text += a + "\n" + b + "\n";
    ++pairs;
  }
  if (pairs > 349) source.refuse(0, "more than the 349 pairs the module uses");
  out->add("tr_file1.lst", text);
  out->add("tr_file2.lst", text);
}

}  // namespace

void build_tables(const std::string& dir, Output* out) {
  build_types(dir, "types.num", 2, 7, out);
  build_types(dir, "types.sub", 19, 14, out);
  build_types(dir, "types.adj", 11, 6, out);
  build_types(dir, "types.vrb", 15, 22, out);
  build_wordstr(dir, out);
  build_physical(dir, out);
  build_durations(dir, out);
  build_pitch(dir, out);
  build_transfers(dir, out);
}

}  // namespace vdb
