// The build step of the Italian tagger lexicon: turns the readable source
// (UTF-8 CSV) into the lexicon file the tagger loads (cp1252 text, one
// "key : (tags)" line per entry).
//
// Source lines:
//   #tag NAME,description   declares a tag of the inventory
//   # text                  a comment
//   word,tags,note          an entry: tags separated by "/", each declared;
//                           the note is free text
// Blank lines are skipped. The build refuses a tag not declared, a word
// given twice, a word that holds a blank-free ":", "(", "[" or "//", an
// empty word or tag list, a character outside cp1252's Latin-1 letters,
// "//" in a value and an output line longer than 510 characters.
#pragma once

#include <string>

// The lexicon file's text for the source text, or false with the first
// fault (line number and reason) in error.
bool ieti_build_lexicon_text(const std::string& source, std::string* out, std::string* error);
