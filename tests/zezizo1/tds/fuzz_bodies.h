// Bodies of the diphone back end's fuzz targets, shared by the libFuzzer
// programs (-DKORVEX_FUZZ=ON) and the replay of their seed corpora in the
// suite. Each returns 0.
//
//   FuzzUnitRecords: two segmentation records (plain or compressed), a
//     SYC_PHO payload and a signal become units with their factors, a
//     factor item and back, and speech through the overlap-add.
//   FuzzUnitStream: a stream of unit items (phonemes, sequences, pauses,
//     references, factor items, voices, parameters, raw payloads) through
//     rgl and tds on the synthetic voice.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzUnitRecords(const uint8_t* data, size_t size);
int FuzzUnitStream(const uint8_t* data, size_t size);
