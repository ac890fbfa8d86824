// Characters per second through predoc and ini on a French voice: a client
// text of about 1 MB (sentences, paragraphs, a few embedded commands and
// marks) taken by wininput from the channel's bridge. Run by hand:
//   predoc_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/bench/engine_bench.h"

namespace {

// About `bytes` of text.
std::string MakeText(size_t bytes) {
  static const char* const kSentences[] = {
      "Le lendemain matin, il se leva tot et partit vers la gare. ",
      "Il faisait \xe9galement tr\xe8s froid; personne ne parlait. ",
      "La version 3.2 du programme \\pause{200} est arriv\xe9" "e hier! ",
      "Combien de kilom\xe8tres reste-t-il jusqu'\xe0 la fronti\xe8re? ",
      "\x01\x01\x02\x03\x04Une marque pr\xe9" "c\xe8" "de ce mot, puis \\speed{20} la suite.\n",
      "Fin du paragraphe.\n\n",
  };
  std::string text;
  for (size_t i = 0; text.size() < bytes; ++i) text += kSentences[i % std::size(kSentences)];
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
  const std::string text = MakeText(static_cast<size_t>(megabytes * 1024 * 1024));
  kvx::test::EngineBench engine;
  if (!engine.Init("PROCES bench\nIN\nmdl wininput predoc ini\nvox fr1\nSYN\nmdl kvxtone\nOUT\nmdl null\ni/o null\n")) {
    std::fprintf(stderr, "engine init failed:\n%s\n", engine.Log().c_str());
    return 1;
  }
  engine.SetText(text);
  engine.EndInput();
  const auto start = std::chrono::steady_clock::now();
  engine.ExecAndClose();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu characters in %.3f s: %.0f characters per second\n", text.size(), seconds, text.size() / seconds);
  return 0;
}
