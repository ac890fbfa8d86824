// Pieces of the validator shared by its units.
#pragma once

#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "tools/voicekit/check.h"
#include "tools/voicekit/report.h"

namespace kvx::voicekit {

// A dictionary as the engine loaded it.
struct LoadedDictionary {
  std::string descriptor;   // its path
  std::string dir;          // the folder of the files it names
  DicophonDesc desc{};
  DicophonPhones phones{};
  bool has_phones = false;

  // A file the descriptor names, in the descriptor's folder.
  std::string file(const char* name) const { return dir + "/" + name; }
  // The segmentation and signal files of each part.
  std::vector<std::string> segmentation() const;
  std::vector<std::string> signal() const;
};

// Checks a dictionary; false when its descriptor could not be loaded at
// all (the report says why), true with *out filled otherwise.
bool check_dictionary_into(const std::string& descriptor, const CheckOptions& options, Report* report,
                           LoadedDictionary* out);

// The label of a phone of the table, without its blank padding.
std::string phone_label(const DicophonPhones& phones, int index);

// Checks of a loaded phone table (file: the phone list's name).
void check_phone_table(const DicophonPhones& phones, const std::string& file, Report* report);

// Checks of the access table, crypto-polyphones, segmentation and signal.
void check_units(const LoadedDictionary& dictionary, Report* report);

// Checks of the frame codec's files (coding 80).
void check_codec(const LoadedDictionary& dictionary, Report* report);

// Characters of the rule files' identifiers: the first one, and the ones
// that may follow it (digits and '.' too).
bool rule_identifier_start(unsigned char c);
bool rule_identifier_char(unsigned char c);

// The rule file's sections: empty when they are in order, else why not.
std::string check_rule_sections(const std::string& path);

// The whole file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string* bytes);

}  // namespace kvx::voicekit
