// Unit choice: the cheapest sequence of dictionary units covering a chunk,
// each unit beginning on the last phone of the one before, and the look-up
// of one unit by its phones.
#pragma once

#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sycmsg.h"
#include "zezizo1/app/access_image.h"

inline constexpr const char* APP_SOURCE_CHOIX = "zezizo1/app/choix";

// Cost of a wildcard unit (a unit standing in for a missing one).
inline constexpr int32_t APP_WILDCARD_COST = 1000;

// Chooses units for chunk phones 0 .. last (best-first search: each unit
// costs the weight of its last phone, a wildcard 1000) and writes them into
// the phones' work records. 1 on success (also for a chunk of one phone),
// 0 when no covering exists or memory failed (reported).
int unit_choose(SycProcess* engine, const AccessImage& image, const DicophonPhones* phones,
                const std::vector<ChunkPhone>& chunk, int last);

// The unit whose phone string is exactly the request's phones; part -1 when
// the string exists only as a prefix. False when a phone is negative or the
// first two phones have no cell.
bool unit_lookup(const AccessImage& image, const int* phones, int count, UnitRef* unit);

// The first unit of the table (first non-empty cell, first phone varying
// fastest). False for an empty table.
bool unit_fallback(const AccessImage& image, UnitRef* unit);
