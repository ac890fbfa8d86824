// frdict DICTIONARY HUNSPELL_DIC LEXICON HELD_OUT OUT: FreeDict's French
// dictionary text (the .dict.dz unpacked) into a lexicon source OUT of
// [lexicon] and [idioms] rows that the checked-in LEXICON lacks (HELD_OUT's
// words left out; HUNSPELL_DIC, or "-", gives categories FreeDict lacks).
// The summary goes to the standard error, its last line the counts.
#include <fstream>
#include <iostream>

#include "tools/frdict/frdict.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: frdict DICTIONARY HUNSPELL_DIC LEXICON HELD_OUT OUT\n";
    return 2;
  }
  std::ifstream dictionary(argv[1]), lexicon(argv[3]), held(argv[4]);
  if (!dictionary || !lexicon || !held) {
    std::cerr << "frdict: cannot read the dictionary, the lexicon or the held-out list\n";
    return 1;
  }
  std::map<std::string, int> hunspell;
  if (std::string(argv[2]) != "-") {
    std::ifstream dic(argv[2]);
    if (!dic) {
      std::cerr << "frdict: cannot read " << argv[2] << "\n";
      return 1;
    }
    hunspell = frdict::hunspell_categories(dic);
  }
  const frdict::Conversion c =
      frdict::convert(dictionary, frdict::source_keys(lexicon), frdict::held_out_words(held), hunspell);
  std::ofstream out(argv[5]);
  out << "# Rows converted by frdict from FreeDict's French-English dictionary\n"
         "# (set-up only, never checked in).\n[lexicon]\n";
  for (const std::string& row : c.lexicon) out << row << "\n";
  out << "[idioms]\n";
  for (const std::string& row : c.idioms) out << row << "\n";
  if (!out) {
    std::cerr << "frdict: cannot write " << argv[5] << "\n";
    return 1;
  }
  for (const auto& [s, n] : c.unknown_sounds) std::cerr << "frdict: sound " << s << " outside the notation: " << n << "\n";
  std::cerr << "frdict: " << c.read << " headwords, " << c.lexicon.size() << " words and " << c.idioms.size()
            << " idioms written, " << c.known << " known or held out, " << c.unknown_sound << " with a sound outside the notation, "
            << c.unusable << " unusable, " << c.refused_idioms
            << " idioms refused (their first word is the project's: it would be read otherwise)\n";
  return 0;
}
