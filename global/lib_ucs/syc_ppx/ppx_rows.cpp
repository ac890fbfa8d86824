// The registry rows of the nine pre-processors whose languages have no
// scanner yet: they open, check their options and pass every item through.
#include "global/lib_ucs/syc_ppx/ppx_module.h"
