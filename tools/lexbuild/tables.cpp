// The Huffman table source file of the keyed-store form, counted over the
// kept words.
#include "thamwick3/common/huffman_codec.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

namespace lexbuild {

// Expects the entries that build kept: they passed the same lexicon_fill_entry call there, so its
// result is not tested again.
void write_huffman_tables(FILE* file, const std::vector<SourceEntry>& kept) {
  HuffmanCounts counts = huffman_new_counts();
  SycBareEngine quiet("lexbuild");
  for (const SourceEntry& entry : kept) {
    // The extra byte counts the key's terminating zero, so that it gets a code as well.
    huffman_count(&counts, reinterpret_cast<const uint8_t*>(entry.key.c_str()), entry.key.size() + 1);
    PronEntry pron{};
    lexicon_fill_entry(quiet.get(), entry.key.c_str(), entry.value.c_str(), &pron);
    const std::vector<uint8_t> serialised = lexicon_serialize_entry(pron);
    huffman_count(&counts, serialised.data(), serialised.size());
  }
  const std::vector<t_decode> tree = huffman_build_tree(counts);
  const std::vector<t_encode> table = huffman_code_table(tree);
  // With no table nothing is written, and the caller's file stays as it was opened.
  if (table.empty()) return;
  huffman_write_tables(file, table.data(), tree.data(), tree.size());
}

}  // namespace lexbuild
