// dg2p_lexpack DIR exceptions.txt words.txt parts.txt [seed.txt ...]:
// packs the Dutch lexicon sources (lexpack.h) into DIR/g2p_lexicons.img and
// writes DIR/rsrc.dsc, the resource file that names it. Further word files
// (the set-up's seed) add their words to W3, but none that the sources
// hold already: the project's own rows win. Exits with status 1 and the
// source's message when a row is refused.
#include <fstream>
#include <iostream>

#include "tools/dg2p_lexpack/lexpack.h"


int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: dg2p_lexpack DIR exceptions.txt words.txt parts.txt [words.txt ...]\n";
    return 2;
  }
  LexSources sources;
  std::string error;
  for (int i = 2; i < argc; ++i) {
    std::string text;
    if (!lexpack_read_file(argv[i], &text)) {
      std::cerr << "dg2p_lexpack: cannot read " << argv[i] << "\n";
      return 1;
    }
    bool ok = true;
    if (i == 2) {
      ok = lexpack_read_exceptions(text, argv[i], &sources, &error);
    } else if (i == 3) {
      ok = lexpack_read_words(text, argv[i], &sources, &error);
    } else if (i == 4) {
      ok = lexpack_read_parts(text, argv[i], &sources, &error);
    } else {
      LexSources seed;
      ok = lexpack_read_words(text, argv[i], &seed, &error);
      if (ok) std::cout << "dg2p_lexpack: " << lexpack_add_seed(seed, &sources) << " words of " << argv[i] << " added\n";
    }
    if (!ok) {
      std::cerr << error << "\n";
      return 1;
    }
  }
  std::vector<uint8_t> image;
  if (!lexpack_pack(sources, &image, &error)) {
    std::cerr << "dg2p_lexpack: " << error << "\n";
    return 1;
  }
  const std::string dir = argv[1];
  std::ofstream out(dir + "/g2p_lexicons.img", std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  std::cout << "dg2p_lexpack: " << image.size() << " bytes (" << lexpack_counts(sources) << " rows)\n";
  std::ofstream rsrc(dir + "/rsrc.dsc");
  rsrc << "// The Dutch grapheme-to-phoneme lexicons.\nSyc.Lowmarsh.G2p.Lexicons : g2p_lexicons.img\n";
  return out && rsrc ? 0 : 1;
}
