// The seed of the grammatical lexicon from a word list (the set-up's
// scripts/brazilian_lexicon.sh, from the Debian word list of Brazilian
// Portuguese): the words of the list that are regular inflected forms of a
// lemma of the source are added with that lemma's bits.
//
// Forms made from a lemma (ISO 8859-1, lower case):
//   nouns and adjectives (bits 1 and 4): the plurals (-s; -ão to -ões,
//     -ães, -ãos; -al -el -ol -ul -il to -ais -éis/-eis -óis -uis -is/-eis;
//     -m to -ns; -r -z -s -n to -es, -ês to -eses) and the feminine forms
//     (-o to -a, -ão to -ã and -ona, -or to -ora, -ês to -esa, -eu to -eia)
//     with their plurals, each with the lemma's noun and adjective bits;
//   verbs (bit 2; infinitives in -ar, -er, -ir): the project's tables of
//     regular endings of every tense and mood, the participle (with the
//     adjective bit) and the gerund.
// A form is added only when the list holds it and the source does not.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// The forms of a lemma and the bits each gets.
std::map<std::string, int32_t> bgra_inflections(const std::string& lemma, int32_t bits);

// The lexicon file's text for the source and the word list (UTF-8, one word
// a line), or false with the first fault in error; *seeded is the number of
// words added from the list.
bool bgra_build_seeded_text(const std::string& source, const std::string& word_list, std::string* out,
                            std::string* error, int* seeded);
