// Static-data loaders of the unit selection's access data and
// concatenation costs, and the view of what they loaded.
//
// Each block is kept behind an 8-byte header that holds its size, so that
// every task reading it later can check its offsets against its bytes:
//   dic_sel_load_access  access block built from the .axm (unit types 0
//                        and 2) and the voice's crypto-polyphones (type 2);
//   dic_sel_load_acc     the .acc access block, as the file holds it;
//   dic_sel_load_cost_left / _right
//                        the first / second half of the .cat file, 8-byte
//                        aligned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"

inline constexpr const char* SEL_SOURCE_DIC_SEL = "tessara/selection/dic_sel";

// What dic_sel_load_access and dic_sel_load_acc read beside the file (the
// loaders' user value).
struct SelAccessSource {
  int unit_type = 0;
  int phones = 0;                  // g, the voice's phone count
  const uint8_t* crypto = nullptr; // the crypto-polyphone list's index block (type 2)
  SycProcess* engine = nullptr;
  int segment = 0;                 // of the crypto list's records
};

int dic_sel_load_access(SycProcess* engine, int segment, SycStad* stad, intptr_t source);
int dic_sel_load_acc(SycProcess* engine, int segment, SycStad* stad, intptr_t source);
int dic_sel_load_cost_left(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// user: the left-cost SycStad (the right-cost record only names a slot).
int dic_sel_load_cost_right(SycProcess* engine, int segment, SycStad* stad, intptr_t left);

void dic_sel_unload_access(int segment, SycStad* stad, SycProcess* engine);
void dic_sel_unload_acc(int segment, SycStad* stad, SycProcess* engine);
void dic_sel_unload_cost_left(int segment, SycStad* stad, SycProcess* engine);
void dic_sel_unload_cost_right(int segment, SycStad* stad, SycProcess* engine);

// The bytes a loader of this unit left for a record (none when it is not
// loaded).
struct SelBlock {
  const uint8_t* data = nullptr;
  size_t size = 0;
};
SelBlock sel_block(SycProcess* engine, int segment, const SycStad* stad);
