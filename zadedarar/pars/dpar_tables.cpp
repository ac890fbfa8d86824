// The fixed tables of dpar, in the order of their indexes.
#include "zadedarar/pars/dpar_tables.h"

namespace {

const char* const kPuncts[kDparPuncts] = {".", ",", "?", ";", ":", "!"};

const char* const kClasses[kDparClasses] = {
    "",    "+",   "$",   "%A",  "%BFGP", "%BFG",  "%BP", "%CO", "%CP", "%C",  "%DE", "%DF", "%DG",
    "%DP", "%DV", "%D",  "%E",  "%FG",   "%F",    "%HI", "%H",  "%IMAOQ", "%IMO", "%IM", "%IOA", "%IO",
    "%I",  "%JM", "%JO", "%J",  "%K",    "%LA",   "%L",  "%MA", "%M",  "%V",  "%@"};

const char* const kClassOutput[kDparClasses] = {
    "",   "+",  " ",  "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0",
    "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0", "%0"};

const char* const kPhrases[kDparPhrases] = {"_", "/", ">", ",", ".", "?", "%", "$", "+", "*", "&"};

}  // namespace

const AllcommTable dpar_punct_table = {kPuncts, kDparPuncts};
const AllcommTable dpar_class_table = {kClasses, kDparClasses};
const AllcommTable dpar_class_output_table = {kClassOutput, kDparClasses};
const AllcommTable dpar_phrase_table = {kPhrases, kDparPhrases};
const int dpar_accent_codes[kDparAccents] = {11, 12, 20, 21, 30, 31, 40, 41, 42, 50, 51, 60, 61};
