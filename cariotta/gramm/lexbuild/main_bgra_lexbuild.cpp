// bgra_lexbuild SOURCE.csv OUT: checks the grammatical lexicon's readable
// source and writes the lexicon file bgra loads.
#include "cariotta/gramm/lexbuild/bgra_lexsource.h"
#include "global/lib_ucs/lexsource.h"

int main(int argc, char** argv) { return lexsource::build_main(argc, argv, "bgra_lexbuild", bgra_build_lexicon_text); }
