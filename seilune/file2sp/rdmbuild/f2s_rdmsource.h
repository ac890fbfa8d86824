// The readable source of the French analysis table files and its
// compiler: UTF-8 sections compiled into the glofic file of one table set
// and its four other files, and
// a glofic file written back as source.
//
// Source sections (a line starting with # is a comment):
//   [rule7] [rule8] [rule12] [ruleadj] [rulejour]
//                    one word a line
//   [analysis] [ambiguity] [semfields]
//                    the category analysis' rules, ambiguity classes and
//                    semantic fields (f2s_rdmambig.h), in glofic and the
//                    disambiguation rule file ambirl
//   [sets]           N: members     (or A/N: the set's number in table set
//                                    a, then in table set n)
//   [classes C]      N: categories  (C condition sets in all; "-" for
//                                    A or N: the row is not in that set)
//   [second]         N: categories  (0..127)
//   [phones]         symbol: output (at most 4 bytes)
//   [rules] [prefixes] [roots] [suffixes] [letters]
//                    the word tables (f2s_rdmwords.h)
//   [lexicon] [names] [idioms]
//                    the lexicons (f2s_rdmlexicon.h), in the files sen2,
//                    sen3 and sen1 and the tables of glofic that find
//                    their entries
// Members and texts are UTF-8 characters written in code page 437, or
// {XX} for the byte of hexadecimal value XX; in a member list x-y is a
// range and the members are separated by blanks; categories are numbers
// or ranges a-b.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RdmSourceError {
  std::string file;
  int line = 0;
  std::string what;
};

// The table files of one table set.
struct RdmTableFiles {
  std::vector<uint8_t> glofic, sen1, sen2, sen3, ambirl;
  std::vector<int> classRows;        // the condition sets the sources give a row
  std::vector<int> filledClassRows;  // those of them with at least one member
};

// Compiles the sources (file name, text) for table set 'a' or 'n' into the
// table files; false with the first error.
bool rdm_compile_files(const std::vector<std::pair<std::string, std::string>>& sources, char set, RdmTableFiles* files,
                       RdmSourceError* error);

// The same, the glofic file alone.
bool rdm_compile_glofic(const std::vector<std::pair<std::string, std::string>>& sources, char set,
                        std::vector<uint8_t>* glofic, RdmSourceError* error);

// The keys of the list (code page 437) that the word lexicon of the
// compiled files lacks (for table set n, compared without accents).
std::vector<std::string> rdm_missing_keys(const RdmTableFiles& files, char set, const std::vector<std::string>& keys);

// The condition sets the passes test that the compiled files lack: a set
// the category analysis tests without a row (its default sets may be
// empty), a set the segmentation or the marking tests without a member.
std::vector<int> rdm_absent_tested_sets(const RdmTableFiles& files, char set);

// The source text of a glofic file (its sets and classes under the numbers
// of the file); false when the file is not a valid glofic file.
bool rdm_dump_glofic(const std::vector<uint8_t>& glofic, std::string* source);
