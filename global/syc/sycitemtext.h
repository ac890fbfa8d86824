// The items' names and text form: kind names, the one-line text form that
// traces and the "plain" external line use, the tables behind it, and the
// conversion of items that arrive in the other byte order.
#pragma once

#include "global/syc/sykimpl.h"

// The name of the item's kind, or "SYC_?_%d" in the engine's buffer.
const char* item_kind_name(SycProcess* engine, SycItem item);
// Converts, in place, the value word or payload of an item of the other
// byte order whose header is already native. The payload is |length| bytes.
void item_swap(SycItem* item);
// One line (no newline) in the engine's line buffer. with_name: the kind
// name left-justified in 16 columns; deep: the payload is rendered.
const char* item_to_text(SycProcess* engine, SycItem item, int with_name, int deep);

// The three letters of a SYC_SGM unit, or null.
const char* syc_sgm_unit_name(int unit);
// The unit of three letters, or -1.
int syc_sgm_unit_code(const char* letters);
// The kind of a kind name, or -1.
int syc_kind_by_name(const char* name);
