/*
 * Turns fuzz bytes into helper records, kept items and interrupts and drives the prosody module
 * with them turn by turn. One input is consumed from front to back: its first byte sets the open
 * options, then a byte per round picks an action, which draws its own bytes after it. Field text
 * passes through escaped(), so odd characters land inside a field instead of splitting the record.
 * The output is read but not compared, and the result is 0 on both return paths.
 */
#include "tests/thamwick3/prosody/fuzz_bodies.h"

#include <string>

#include "tests/thamwick3/prosody/epro_bench.h"
#include "tests/thamwick3/tagger/fuzz_input.h"

namespace {

// A transcription of tokens picked by the input: phones, stress marks,
// syllable, morpheme and compound separators, and stray characters.
std::string transcription(tagtest::FuzzInput& in) {
  static const char* const kTokens[] = {"k", "a", "t", "@", "@@", "ii", "n", "m", "l", "n=", "l=", "ng", "#", "^",
                                        "*", "~", "-", ".", "+", "|", " ", "  ", "(", ")", "[", "]", "{", ":", "\t"};
  std::string out;
  for (int n = in.byte() % 24; n > 0 && !in.done(); --n) {
    const uint8_t b = in.byte();
    // Bytes of 240 and up put raw input between the tokens, so the parser also meets characters
    // outside the table.
    out += b < 240 ? kTokens[b % std::size(kTokens)] : in.text(6);
  }
  return out;
}

std::string pick(tagtest::FuzzInput& in, std::initializer_list<const char*> choices) {
  const uint8_t b = in.byte();
  if (b >= 250) return in.text(8);
  return *(choices.begin() + b % choices.size());
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Without the backslash set_helper_fields would end the value at a ':', so "a:b" is sent as
    // "a\:b".
    if (ch == ':' || ch == '\\' || ch == '=') out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

int FuzzProsodyRecords(const uint8_t* data, size_t size) {
  tagtest::FuzzInput in(data, size);
  protest::EproBench bench({{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}, {SYC_LNG_ENGLISH, EPRO_AMERICAN, 0, 7},
                            {SYC_LNG_FRENCH, 250, 0, 0}});
  const uint8_t options = in.byte();
  std::vector<std::string> args;
  if (options & 1) args.push_back("-V");
  if (options & 2) args.push_back("-B");
  if (bench.open(args) != 1) return 0;
  while (!in.done()) {
    switch (in.byte() % 9) {
      case 0:
      case 1: {
        const std::string word = escaped(in.text(16));
        const std::string tag = pick(in, {"NN", "DT", "VBZ", "JJ", "IN", "NN|POS", "CD", "MD", "", "XYZ"});
        bench.record("word=" + word + ":tag=" + escaped(tag) + ":xsc=" + escaped(transcription(in)));
        break;
      }
      case 2: bench.record("bracket=" + escaped(pick(in, {"(S", "(NP", "(VP", "(PP", ")", "(", "(XX", "]"}))); break;
      case 3:
        bench.record("punct=" + escaped(pick(in, {".", ",", "?", ":", "-"})) + ":tag=" +
                     escaped(pick(in, {".", ",", ":", "", "SYM"})) + (in.byte() & 1 ? ":eos=yes" : ""));
        break;
      case 4: bench.record("word=" + escaped(in.text(8)) + ":tag=NN:comment=_GARBAGE_"); break;
      // The shift is either 0 or 16, so the byte 3 gives 3 or 196608 and values beyond 16 bits
      // occur too.
      case 5: bench.item(in.byte() & 1 ? SYC_SIL : SYC_SGM, static_cast<int32_t>(in.byte()) << (in.byte() & 16)); break;
      case 6: bench.item(in.byte() & 1 ? SYC_FLUSH : SYC_VOX, static_cast<int8_t>(in.byte()) % 5); break;
      case 7: bench.raw(SYC_LNGST, in.text(120)); break;
      default: {
        // The remainder keeps its sign: the range is -3 to 3, wider than the three voices of the
        // bench.
        int32_t voice = static_cast<int8_t>(in.byte()) % 4;
        bench.ctx()->Intr(bench.member, in.byte() & 1 ? SYC_INT_CLEAR : SYC_INT_RESET, &voice);
        break;
      }
    }
    bench.turns(3);
    bench.out();
  }
  // The flush and the 400 turns of run() let the module work off what the short rounds left
  // queued.
  bench.item(SYC_FLUSH);
  bench.run();
  bench.out();
  return 0;
}
