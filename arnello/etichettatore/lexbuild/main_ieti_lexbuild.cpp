// ieti_lexbuild SOURCE.csv OUT: validates the tagger lexicon's readable
// source and writes the lexicon file the tagger loads.
#include "arnello/etichettatore/lexbuild/ieti_lexsource.h"
#include "global/lib_ucs/lexsource.h"

int main(int argc, char** argv) { return lexsource::build_main(argc, argv, "ieti_lexbuild", ieti_build_lexicon_text); }
