// The build steps of the prosody's binary files: the F0 pattern CSV to the
// 1740-record file "f0", and the readable network to "sinapses".
#pragma once

#include <string>

// f0.csv (see cariotta/prosod/data/f0.csv) to the 682080-byte file: the
// rows in order, then zero records. False with the first fault (line
// number and what is wrong).
bool bpsd_build_f0(const std::string& csv, std::string* out, std::string* error);
// sinapses.txt (header lines, then "in" and "out" weight lines) to the
// synapse file. False with the first fault.
bool bpsd_build_synapses(const std::string& text, std::string* out, std::string* error);
