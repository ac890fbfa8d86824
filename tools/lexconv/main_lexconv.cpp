// lexconv: writes the lexicon builder's source from the Debian
// dictionaries.
//
//   lexconv PHONES.csv CMUDICT POSLEX OUT
//
// PHONES.csv maps the dictionary's phones onto the engine's phonemes;
// CMUDICT is festlex-cmu's cmudict-0.4.out, POSLEX festlex-poslex's
// wsj.wp39.poslexR; OUT receives one line per word (word, tab, value text).
// The words left out are listed on standard error.
#include <cstdio>
#include <fstream>

#include "tools/lexconv/lexconv.h"

namespace {

bool open_in(const char* path, std::ifstream* in) {
  in->open(path);
  if (!*in) std::fprintf(stderr, "lexconv: cannot read %s\n", path);
  return static_cast<bool>(*in);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: lexconv PHONES.csv CMUDICT POSLEX OUT\n", stderr);
    return 2;
  }
  std::ifstream phones_in, dict_in, poslex_in;
  if (!open_in(argv[1], &phones_in) || !open_in(argv[2], &dict_in) || !open_in(argv[3], &poslex_in)) return 1;
  lexconv::PhoneTable phones;
  std::vector<lexconv::DictEntry> dictionary;
  std::vector<lexconv::TaggedWord> tagged;
  std::string error;
  if (!lexconv::read_phone_table(phones_in, &phones, &error) ||
      !lexconv::read_dictionary(dict_in, &dictionary, &error) || !lexconv::read_poslex(poslex_in, &tagged, &error)) {
    std::fprintf(stderr, "lexconv: %s\n", error.c_str());
    return 1;
  }
  const lexconv::Conversion conversion = lexconv::convert(dictionary, tagged, phones);
  std::ofstream out(argv[4], std::ios::trunc);
  out << "# English lexicon source converted by korvex's lexconv from festlex-cmu and festlex-poslex.\n";
  for (const auto& [word, value] : conversion.values) out << word << '\t' << value << '\n';
  if (!out) {
    std::fprintf(stderr, "lexconv: cannot write %s\n", argv[4]);
    return 1;
  }
  for (const std::string& skipped : conversion.skipped) std::fprintf(stderr, "lexconv: left out %s\n", skipped.c_str());
  std::printf("lexconv: %zu words written, %zu left out\n", conversion.values.size(), conversion.skipped.size());
  return 0;
}
