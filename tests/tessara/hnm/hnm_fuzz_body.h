// Body of the hnm fuzz target, also replayed over its seed corpus by the
// normal suite (test_hnm_fuzz_corpus): the bytes choose a written voice
// (DIPHONE with PCM or coded output, POLYPHONE) and become a stream of
// phonemes, unit requests of any payload, control records, parameter
// items, pauses and flush points for hnm alone. Returns 0.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzHnmStream(const uint8_t* data, size_t size);
