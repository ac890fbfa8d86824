// The Huffman code table built into the engine. huffman_builtin.inc is the
// lexicon builder's huffman_write_tables output over the project's test
// lexicon (tools/lexbuild, option --huffman-tables); regenerate it with
// scripts/lexicon.sh --huffman-tables when the test lexicon changes.
#include "thamwick3/common/huffman_codec.h"

namespace {
#include "thamwick3/common/huffman_builtin.inc"
static_assert(sizeof encodes / sizeof encodes[0] == HUFFMAN_SYMBOLS);
}  // namespace

const t_encode* huffman_builtin_table() { return encodes; }
