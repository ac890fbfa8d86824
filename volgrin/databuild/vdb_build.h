// The build steps of the Russian data set, one per family of files. Each
// reads its sources from a folder, checks them against the limits of the
// files the module loads, and adds the written files to the output; a
// source beyond a limit is refused (vdb::Refusal).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "volgrin/databuild/vdb_source.h"

namespace vdb {

// digits.txt -> digit1.ini .. digit4.ini (one layout of 373 lines).
void build_digits(const std::string& dir, Output* out);
// The paradigm classes written, by number: their type (0 to 7).
struct ClassTypes {
  std::map<int, int> nonverb;
  std::map<int, int> verb;
};

// nonverb.txt, verb.txt -> non_verb1.flx, vverb1.flx, the ending table
// f1.dat made from their endings, and the empty f2.dat, non_verb2.flx and
// vverb2.flx (their tables are built at load).
ClassTypes build_inflexions(const std::string& dir, Output* out);
// types.*.txt, wordstr.txt, physical.txt, duration.txt, pitch.txt,
// transfers.txt -> the type files, wordstr.par, physical.int,
// duration.par, pitch.par, tr_file1.lst and tr_file2.lst.
void build_tables(const std::string& dir, Output* out);
// lexicon.txt (or the source named) -> d.dat, d.ind, s.dat; the stems'
// classes must be written with the types their kind needs. Returns the
// number of records written. Without left_out a source beyond the 80
// blocks or the 2048 bytes of the index is refused; with it, the source is
// read in priority order and the most of its leading groups (the lines of
// one stem that follow each other) that fit are written, the number of
// records left out in *left_out.
size_t build_lexicon(const std::string& dir, const ClassTypes& classes, Output* out,
                     const std::string& name = "lexicon.txt", size_t* left_out = nullptr);
// The endings of the inflexion classes of dir's nonverb.txt and verb.txt by
// class (code page 866, stress marks removed, "" for "#"; a verb class's
// also with the particle -ся/-сь, as the ending table f1.dat holds them),
// with the classes' types.
struct ClassEndings {
  ClassTypes types;
  std::map<int, std::vector<std::string>> nonverb;
  std::map<int, std::vector<std::string>> verb;
};
ClassEndings class_endings(const std::string& dir);
// The forms that the stems of a lexicon source (kinds noun, adj, verb and
// quant) make with every ending of their classes: UTF-8, small letters, ё
// written as е, sorted, each once. Throws Refusal for a source that the
// build refuses.
std::vector<std::string> paradigm_forms(const std::string& dir, const std::string& lexicon_path);

// The lexicon files alone: the classes of dir's inflexion sources check the
// stems of the lexicon source at lexicon_path; the three files are written
// into target, filled by priority when fill is set. The number of records,
// or -1 with the reason in error; *left_out takes the records that did not
// fit.
long build_lexicon_files(const std::string& dir, const std::string& lexicon_path, const std::string& target,
                         bool fill, size_t* left_out, std::string* error);

// Builds the whole set from the sources of a folder and writes it with
// its rsrc.dsc into target; false with the reason in error when a source
// is refused (nothing is written then) or a file cannot be written.
bool build_data_set(const std::string& sources, const std::string& target, std::string* error);

// A code page 866 letter (small or capital Cyrillic, yo and Yo).
bool is_letter(unsigned char c);
// The small letter of a code page 866 capital; other bytes unchanged.
unsigned char lower(unsigned char c);
// Russian vowel letters (small and capital).
bool is_vowel(unsigned char c);

}  // namespace vdb
