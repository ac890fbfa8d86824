// How the compilers grow the character tree of MorData.
#pragma once

#include <cstdint>

#include "zadedarar/morph/mor_data.h"

struct SycProcess;

namespace mor_tree {

// A fresh node (no children, siblings or entries); -1 when the tree is full
// (reported).
int new_node(SycProcess* engine, MorData& data);
// The root and the 255 first-character nodes.
void init(SycProcess* engine, MorData& data);
// Splits a node's chunk at a position: the rest, the children and the
// entries move to a new child. False when the tree is full.
bool split(SycProcess* engine, MorData& data, int node, int position);
// Adds one character of a key from (node, position); false when the tree is
// full.
bool add_char(SycProcess* engine, MorData& data, uint8_t c, int* node, int* position);
// Adds a whole key; the node at whose end it stops (0 for the empty key),
// -1 when the tree is full.
int add_key(SycProcess* engine, MorData& data, const char* key);

}  // namespace mor_tree
