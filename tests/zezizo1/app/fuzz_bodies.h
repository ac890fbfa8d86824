// Bodies of the matcher's fuzz targets, shared by the libFuzzer programs
// (-DKORVEX_FUZZ=ON) and the corpus replay test. Each returns 0.
#pragma once

#include <cstddef>
#include <cstdint>

// A rule file: compiled, then its motors run over a fixed chunk.
int FuzzRuleFile(const uint8_t* data, size_t size);
// An access table: bytes 0-2 choose the phone count, entry form, unit type
// and part count, the rest is the .axm then crypto-polyphone records; a
// built image is then searched.
int FuzzAccessTable(const uint8_t* data, size_t size);
// SYC_PHO payloads of any length (each a length byte and its bytes) run
// through a chunk with rules and units.
int FuzzPhonemePayloads(const uint8_t* data, size_t size);
