// An engine instance that runs one pre-processing module of the test
// registry: a feeder writes scripted items into it, a recorder keeps the
// text form of every item it writes.
//
// The registry holds the test instance "tstp" and the nine instances, all
// with the test scanner's hooks (the French one also with a web-reading
// table), besides the feeder, the recorder and the front end's predoc and
// ini. The voice table holds one
// voice per language: fr1, de1, it1, en1, es1, ru1, br1, pl1, du1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"

namespace ppx_test {

// One scripted item: kind, value, and a payload when not empty.
struct Item {
  int16_t kind;
  int32_t value;
  std::string payload;
};

Item word(const std::string& text);
Item sil(int ms);
Item flush();
// A SYC_SWITCH_TXT item of a subcode and an argument.
Item reading_switch(int subcode, int argument);
// A SYC_EXCEPT item (category, phonetic form, replacement text, word).
Item except(const std::string& category, const std::string& phon, const std::string& text, const std::string& word);
// The words of a text, one word item each.
std::vector<Item> words(const std::string& text);

struct Result {
  std::vector<std::string> items;  // "KIND rest" for each item written, the FIN last
  size_t item_count = 0;           // items written, whether kept as text or not
  std::string log;                 // the engine's messages
  bool started = false;            // the engine initialised
};

struct Options {
  std::string module = "tstp";   // code of the module to run
  std::string voice = "fr1";     // the channel's voice
  std::string prm;               // the module's options
  std::vector<std::string> args; // arguments after the process options (global options)
  // Called between init and exec with the module's task (interrupts).
  void (*before_exec)(SycTask* task) = nullptr;
  // Called with the module's task when the feeder has written this many
  // items (-1: never).
  int interrupt_after = -1;
  int interrupt_code = 0;
  int32_t interrupt_voice = -1;
  // Keep the text form of the items written (else only count them).
  bool keep_items = true;
};

Result run(const std::vector<Item>& script, const Options& options = {});

// Runs the module between two plain lines: input holds items in their
// text form (a line without "SYC_" is a text item), in_modules are the
// modules of the IN set before it ("null": the module reads the line
// itself). Result.items are the output lines.
Result run_plain(const std::string& input, const std::string& in_modules, const Options& options = {});

// The records of a run without the kind column, helper records only:
// "{word=...:comment=...:}" for each.
std::vector<std::string> records(const Result& result);
// The items of a run whose text starts with prefix.
std::vector<std::string> starting(const Result& result, const std::string& prefix);

// The test registry.
const SycModuleDesc* registry();
int registry_rows();

}  // namespace ppx_test
