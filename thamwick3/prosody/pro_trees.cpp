#include "thamwick3/prosody/pro_trees.h"

// The generated functions (protreegen over data/*_tree.txt).
#include "pro_trees.inc"
