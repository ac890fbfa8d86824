// lexbuild: builds the compressed English lexicon from its readable source.
//
//   lexbuild SOURCE OUTDIR
//       writes lexicon_range.all, total.all, adr_fin_groupe.all,
//       offset_fin_grp.all and the list of left-out words
//       (lexicon_left_out.txt) into OUTDIR, then looks every kept word up
//       again through the engine's lookup.
//   lexbuild --huffman-tables FILE SOURCE
//       writes the Huffman table source file counted over the source.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lexbuild/lexbuild.h"

namespace {

int usage() {
  std::fputs("usage: lexbuild SOURCE OUTDIR\n       lexbuild --huffman-tables FILE SOURCE\n", stderr);
  return 2;
}

void read_or_die(const char* path, std::vector<lexbuild::SourceEntry>* entries,
                 std::vector<lexbuild::LeftOut>* left_out) {
  std::string error;
  if (!lexbuild::read_source(path, entries, left_out, &error)) fatal_error("%s\n", error.c_str());
}

int huffman_tables(const char* out_path, const char* source) {
  std::vector<lexbuild::SourceEntry> entries;
  std::vector<lexbuild::SourceEntry> kept;
  std::vector<lexbuild::LeftOut> left_out;
  read_or_die(source, &entries, &left_out);
  lexbuild::build(entries, &kept, &left_out);
  FILE* out = std::fopen(out_path, "w");
  if (out == nullptr) fatal_error("cannot write %s\n", out_path);
  lexbuild::write_huffman_tables(out, kept);
  std::fclose(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--huffman-tables") == 0) return huffman_tables(argv[2], argv[3]);
  if (argc != 3) return usage();
  std::vector<lexbuild::SourceEntry> entries;
  std::vector<lexbuild::SourceEntry> kept;
  std::vector<lexbuild::LeftOut> left_out;
  read_or_die(argv[1], &entries, &left_out);
  const lexbuild::LexiconFiles files = lexbuild::build(entries, &kept, &left_out);
  std::string error;
  if (!lexbuild::write_files(files, argv[2], &error) || !lexbuild::write_left_out(left_out, argv[2], &error)) {
    fatal_error("%s\n", error.c_str());
  }
  const std::vector<std::string> failures = lexbuild::verify(argv[2], kept);
  for (const std::string& failure : failures) std::fprintf(stderr, "lexbuild: %s\n", failure.c_str());
  std::printf("lexbuild: %zu words kept, %zu left out (%s), %zu bytes of entries\n", kept.size(), left_out.size(),
              lexbuild::kLeftOutFile, files.range.size());
  return failures.empty() ? 0 : 1;
}
