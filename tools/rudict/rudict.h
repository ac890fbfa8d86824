// rudict: festvox-ru's stress dictionary (dict/msu_ru_nsh_dict.scm, lines
// ("form" tag (n)), n the stressed vowel counted from 1, 0 for an
// unstressed word, a trailing fix_yo reading the stressed е as ё) turned
// into lines of the Russian lexicon source (volgrin/data/lexicon.txt's
// format) in priority order: the forms the module's default stress (the
// middle vowel) gets wrong, every form with ё and every unstressed one;
// each form a stress-only entry ("inv"), adverbs with the adverb kind
// ("adv") and gerunds with the gerund form ("form 73").
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace rudict {

// One reading of a form.
struct Reading {
  std::string form;  // UTF-8, small letters, ё where fix_yo puts it
  std::string tag;
  int stress = 0;    // the stressed vowel from 1; 0: none
};

struct Conversion {
  std::vector<std::string> lines;  // lexicon source lines, priority first
  size_t read = 0;                 // readings read
  size_t kept = 0;                 // readings written
  size_t default_right = 0;        // readings the default stresses right
  size_t authored = 0;             // readings the authored lexicon gives (full forms and paradigms)
  std::vector<std::string> reports;  // malformed lines, fix_yo misses, disagreements
};

// Reads one dictionary line; false when it is no entry.
bool parse_line(const std::string& line, Reading* reading, bool* fix_yo);
// The middle vowel that the module stresses in a word it does not know.
int default_stress(const std::string& form);
// The priority group of a tag (1 best): closed classes 3, open 4, names 5
// (stress 0 and ё, groups 1 and 2, are decided by the reading).
int tag_group(const std::string& tag);
// The lexicon source line of a reading.
std::string source_line(const Reading& r);
// Converts the dictionary; authored holds the stress of the authored
// lexicon's full forms by form (their forms are left out, a different
// stress reported); paradigm the forms its stems make with their classes
// (ё written as е: vdb::paradigm_forms), left out too: the authored
// lexicon's analyses decide their stress.
Conversion convert(std::istream& dictionary, const std::map<std::string, int>& authored,
                   const std::set<std::string>& paradigm = {});
// The full forms of a lexicon source (kinds form, inv, adv, none) and their
// stressed vowel.
std::map<std::string, int> authored_forms(std::istream& lexicon);

}  // namespace rudict
