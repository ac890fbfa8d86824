// Language text through an engine, for the pre-processor benchmarks and the
// sycrun chain tests:
//
//   thread_seconds  the CPU time of the calling thread (the engine's, in a
//                   benchmark that runs the engine on its own thread)
//   text_script     a text as SYC_TXT items cut after a line, and a flush
//   word_count      the blank-separated words of a text
//   engine_seconds  the engine CPU time of fresh chains over a script
//   words_per_second_bench
//                   a pre-processor benchmark's whole run
//   run_sycrun      sycrun over an input file with a voice table and a
//                   channel description: status, output and log
//   file_text       a whole file's bytes (empty when it cannot be read)
//   text_lines      a text's lines as they stand
//   trimmed_lines   a text's lines without their trailing blanks
//   sycrun_lines    sycrun's output lines, each with its runs of blanks
//                   made one
//   front_chain_lines
//                   sycrun_lines of the front end's word modules and a
//                   pre-processor on one voice with a user dictionary
//   phones_and_pauses
//                   the phoneme labels and pauses among such lines, for
//                   the tables of written forms (same_reading.h)
#pragma once

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Items of at most chunk bytes, each cut after a line where one ends in it.
inline std::vector<ScriptItem> text_script(const std::string& text, size_t chunk = 8000) {
  std::vector<ScriptItem> script;
  for (size_t at = 0; at < text.size();) {
    size_t end = std::min(text.size(), at + chunk);
    const size_t line = text.rfind('\n', end - 1);
    if (end < text.size() && line != std::string::npos && line > at) end = line + 1;
    script.push_back({SYC_TXT, 0, text.substr(at, end - at)});
    at = end;
  }
  script.push_back({SYC_FLUSH, 0, ""});
  return script;
}

inline size_t word_count(const std::string& text) {
  std::istringstream in(text);
  size_t words = 0;
  for (std::string w; in >> w;) ++words;
  return words;
}

// The CPU seconds of this thread that `rounds` fresh engines of the chain
// spend on the script (the engine's set-up left out); -1, with the log on
// stderr under the program's name, when an engine does not start.
inline double engine_seconds(const char* name, const std::vector<ScriptItem>& script, const ChainSetup& setup,
                             int rounds) {
  double seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    ModuleChain chain(setup);
    if (!chain.Init()) {
      std::fprintf(stderr, "%s: the engine did not start:\n%s\n", name, chain.Log().c_str());
      return -1;
    }
    const double begin = thread_seconds();
    chain.Run(script);
    seconds += thread_seconds() - begin;
  }
  return seconds;
}

// A benchmark program's run: reads the UTF-8 text at path, writes it in
// the engine's code page (to_code_page), and runs it through `rounds`
// fresh engines of each chain. Prints, for each chain (named by its
// modules and synthesis set), the input words per second of the engine
// thread's CPU time and, after the first, its share of the first chain's
// time; gives the program's exit status.
inline int words_per_second_bench(const char* name, const char* path,
                                  bool (*to_code_page)(const std::string&, std::string*), int rounds,
                                  const std::vector<ChainSetup>& chains) {
  std::ifstream in(path);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (utf8.empty() || !to_code_page(utf8, &text)) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, path);
    return 1;
  }
  const size_t words = word_count(text);
  const std::vector<ScriptItem> script = text_script(text);
  std::vector<double> seconds;
  for (const ChainSetup& setup : chains) {
    seconds.push_back(engine_seconds(name, script, setup, rounds));
    if (seconds.back() <= 0) return 1;
  }
  std::printf("%zu input words x %d rounds, engine CPU time:\n", words, rounds);
  for (size_t c = 0; c < chains.size(); ++c) {
    std::printf("%s %s: %.3f s, %.0f words/s per core", chains[c].modules.c_str(), chains[c].synthesis.c_str(),
                seconds[c], static_cast<double>(words) * rounds / seconds[c]);
    if (c > 0) std::printf(" (%.0f%% of the first's time)", 100.0 * seconds[c] / seconds[0]);
    std::printf("\n");
  }
  return 0;
}

// A sycrun run: its exit status, the output file and the engine's
// messages.
struct SycrunRun {
  int status = -1;
  std::string output;
  std::string log;
};

// program: the sycrun path; voices and channels: the voice table and the
// channel description; input: the bytes of its input file; extra:
// arguments after the standard files.
inline SycrunRun run_sycrun(const std::string& program, const std::string& voices, const std::string& channels,
                            const std::string& input, const std::vector<std::string>& extra = {}) {
  const TempDir dir;
  std::vector<std::string> args = {
      "-v", dir.write("voix.dsc", voices), "-c", dir.write("canaux.dsc", channels),
      "-i", dir.write("in.txt", input),    "-o", dir.file("out.txt"),             "-e", dir.file("engine.log")};
  args.insert(args.end(), extra.begin(), extra.end());
  const ProgramResult r = run_program(program, args, {}, std::chrono::seconds(60));
  return {r.exit_status, dir.read("out.txt"), dir.read("engine.log")};
}

// A whole file's bytes; empty when it cannot be read.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a text as they stand.
inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a text, each without its trailing blanks.
inline std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// sycrun's output lines, each with its runs of blanks made one; *status
// gets its exit status, *log the engine's messages.
inline std::vector<std::string> sycrun_lines(const std::string& program, const std::string& voices,
                                             const std::string& channels, const std::string& input, std::string* log,
                                             int* status, const std::vector<std::string>& extra = {}) {
  const SycrunRun run = run_sycrun(program, voices, channels, input, extra);
  *status = run.status;
  *log = run.log;
  std::vector<std::string> lines;
  std::istringstream out(run.output);
  for (std::string line; std::getline(out, line);) {
    std::istringstream words(line);
    std::string compact;
    for (std::string w; words >> w;) compact += (compact.empty() ? "" : " ") + w;
    lines.push_back(compact);
  }
  return lines;
}

// sycrun over predoc, ini, abrev and except (the input set, reading the
// input file as text) and the pre-processor module (the synthesis set) on
// one voice of the language, whose user dictionary is dictionary_text (a
// dictionary file's text); the abbreviation tables are those of the data
// root (the build's: KVX_BINARY_DIR "/synth"). module may name several
// modules ("gppg dmor"); extra follows sycrun's standard arguments. The
// output lines as sycrun_lines gives them.
inline std::vector<std::string> front_chain_lines(const std::string& program, const std::string& module,
                                                  const std::string& voice, const std::string& language,
                                                  const std::string& dictionary_text, const std::string& data_root,
                                                  const std::string& input, std::string* log, int* status,
                                                  const std::vector<std::string>& extra = {}) {
  const TempDir dir;
  const std::string dictionary = dir.write("dic.txt", dictionary_text);
  const std::string voices = voice + " " + language + " " + dictionary + " F 100 100 100 100 100 100 lu - -\n";
  const std::string channels = "PROCES " + module.substr(0, module.find(' ')) +
                               "\nIN\nmdl predoc ini abrev except\ni/o plain\nvox " + voice + "\nprm -c i\nSYN\nmdl " + module + "\nvox " + voice + "\nOUT\nmdl null\ni/o plain\nvox " +
                               voice + "\n";
  setenv("KORVEX_DATA_ROOT", data_root.c_str(), 1);
  return sycrun_lines(program, voices, channels, input, log, status, extra);
}

// The phoneme labels of SYC_PHO lines and "##" for each SYC_SIL line, in
// order, each followed by a blank: what a chain says, its timing and pitch
// left out.
inline std::string phones_and_pauses(const std::vector<std::string>& lines) {
  std::string said;
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string kind;
    std::string label;
    fields >> kind >> label;
    if (kind == "SYC_PHO") said += label + " ";
    if (kind == "SYC_SIL") said += "## ";
  }
  return said;
}

}  // namespace kvx::test
