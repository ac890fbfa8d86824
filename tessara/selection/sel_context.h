// The context pass's rules for one multi-layer record: what it reads of
// the record and what the record gives a phoneme before or after it. The
// pass itself (sel_context_pass, sel_search.h) finds the records each
// phoneme takes.
#pragma once

#include <cstdint>

#include "global/syc/sycitem.h"
#include "tessara/selection/sel_types.h"

// The fields of a multi-layer record the pass reads.
struct SelLayer {
  bool word = false;
  int16_t chunk = 0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t stress = 0;
  uint8_t tag = 0;
  uint8_t text = 0;
};

// The record's fields (bytes beyond the item's payload read as 0); false
// for an item that is no multi-layer record with a payload.
bool sel_layer_of(const SycItem& item, SelLayer* out);

// A record before the phoneme, p its position counted in phonemes.
void sel_take_before(const SelLayer& l, int p, SelTarget* t);

// A record after the phoneme; mark is the text of the first structure that
// opened since the phoneme (SEL_NONE: none yet).
void sel_take_after(const SelLayer& l, int p, uint8_t* mark, SelTarget* t);

// Once every record is taken: a begin without its end (or an end without
// its begin) is unknown, and a group without its end ends where it began.
void sel_settle_target(SelTarget* t);
