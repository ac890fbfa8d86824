// bpsd_databuild f0 SOURCE.csv OUT: writes the F0 pattern file from its
// readable source.
// bpsd_databuild sinapses SOURCE.txt OUT: writes the synapse file.
#include <cstring>
#include <iostream>

#include "cariotta/prosod/databuild/psd_databuild.h"
#include "global/lib_ucs/lexsource.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "f0") == 0) return lexsource::build_main(3, argv + 1, "bpsd_databuild", bpsd_build_f0);
  if (argc == 4 && std::strcmp(argv[1], "sinapses") == 0)
    return lexsource::build_main(3, argv + 1, "bpsd_databuild", bpsd_build_synapses);
  std::cerr << "usage: bpsd_databuild f0|sinapses SOURCE OUT\n";
  return 2;
}
