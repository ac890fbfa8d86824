// Figures of the unit matcher (run by hand, not by CTest):
//   zezizo1_app_bench [iterations]
// prints the time per 248-phoneme chunk of the unit choice on a voice with
// gaps and crypto-polyphones, of the phoneme motor with a few hundred
// rules, and of a whole chunk (rules, pitch junctions, units, output).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "global/appl/dicoload.h"
#include "tests/bench/test_engine.h"
#include "tests/zezizo1/app/heap_port.h"
#include "zezizo1/app/analyser.h"
#include "zezizo1/app/buffer.h"
#include "zezizo1/app/choix.h"

namespace {

constexpr int kPhones = 40;
constexpr int kChunk = 248;

// Labels are two characters padded with a space: phone 0 is "a ", 1 is "bx", 26 is "A " and 27 is
// "Bx". Phone 0 stands for silence and alone has class 9; the others cycle through classes 1 to 8.
DicophonPhones phone_table() {
  DicophonPhones t{};
  for (int i = 0; i < kPhones; ++i) {
    t.labels[i][0] = static_cast<char>(i < 26 ? 'a' + i : 'A' + i - 26);
    t.labels[i][1] = static_cast<char>(i % 2 ? 'x' : ' ');
    t.type[i] = i == 0 ? PHONE_TYPE_OTHER : (i % 3 ? PHONE_TYPE_CONSONANT : PHONE_TYPE_VOWEL);
    t.phone_class[i] = i == 0 ? 9 : 1 + i % 8;
    t.weight[i] = 5.0f + static_cast<float>(i % 7);
  }
  t.count = kPhones;
  return t;
}

// Cuts the padding space so that the label can stand as a plain word in the rule text.
std::string label(const DicophonPhones& t, int i) {
  std::string l(t.labels[i], 2);
  if (l[1] == ' ') l.resize(1);
  return l;
}

// A few hundred rules: groups, contexts, alternatives, prosody, most of
// them matching rarely, as in real files.
std::string rules(const DicophonPhones& t) {
  std::string s = "GROUPES\n";
  for (int g = 0; g < 8; ++g) {
    s += "G" + std::to_string(g) + " {";
    // Group g takes phones 1 + g, 6 + g, 11 + g and so on, so groups overlap: G0 holds 1, 6, 11 up
    // to 36, and G5 holds the same phones without 1.
    for (int i = 1 + g; i < kPhones; i += 5) s += " " + label(t, i);
    s += " }\n";
  }
  s += "PHONEMES\n";
  // The fixed seed repeats the same draws in each run. C++ leaves the order of the any() calls
  // within one expression open, so another compiler may place the drawn labels differently.
  std::mt19937 rng(7);
  // Draws from 1 to 39, so that silence, phone 0, does not appear in a rule.
  auto any = [&] { return label(t, 1 + static_cast<int>(rng() % (kPhones - 1))); };
  for (int r = 0; r < 300; ++r) {
    switch (r % 5) {
      case 0: s += "< G" + std::to_string(r % 8) + " > " + any() + " + " + any() + " := " + any() + " ( [_, + 5] ) ;\n"; break;
      case 1: s += any() + " $1 < " + any() + " || G" + std::to_string(r % 8) + " > := $1 + " + any() + " ;\n"; break;
      case 2: s += "( " + any() + " || " + any() + " ) + " + any() + " := _ + " + any() + " ;\n"; break;
      case 3: s += "< " + any() + " + " + any() + " > " + any() + " := " + any() + " ( [* 110 %, _] 20 [+ 3, _] ) ;\n"; break;
      default: s += any() + " + " + any() + " + " + any() + " := " + any() + " + " + any() + " ;\n"; break;
    }
  }
  s += "UNITES\n";
  for (int r = 0; r < 40; ++r) s += any() + " + " + any() + " := $1 + " + any() + " ;\n";
  return s;
}

// Every diphone but one in nine, and 600 crypto-polyphones.
void access_source(std::vector<uint8_t>* axm, std::vector<uint8_t>* cry, AccessSource* s) {
  axm->assign(static_cast<size_t>(kPhones * kPhones * 4), 0);
  for (int c = 0; c < kPhones * kPhones; ++c) {
    uint8_t* e = axm->data() + c * 4;
    // Pairs with silence on either side are kept. Cell 49 (phones 1 and 9, 49 % 9 = 4) is a gap,
    // while cell 40 (phones 1 and 0) also leaves 4 but stays filled.
    const bool gap = c % 9 == 4 && c / kPhones != 0 && c % kPhones != 0;
    e[0] = e[1] = gap ? 0xFF : 0;
    // The unit number is cell + 1, low byte first: the last cell, 1599, gives 1600, stored as 0x40
    // 0x06.
    e[2] = static_cast<uint8_t>((c + 1) & 0xFF);
    e[3] = static_cast<uint8_t>((c + 1) >> 8);
  }
  std::mt19937 rng(11);
  for (int r = 0; r < 600; ++r) {
    uint8_t rec[DICOPHON_CRY_RECORD] = {};
    // Units 2000 to 2599 lie above the diphones' 1 to 1600, so the two kinds cannot be confused.
    rec[0] = static_cast<uint8_t>(r + 2000);
    rec[1] = static_cast<uint8_t>((r + 2000) >> 8);
    // Lengths run through 3, 4 and 5 phones. Each phone fills the low byte of a 16-bit field whose
    // high byte is already zero, and 0xFFFF closes the list.
    const int n = 3 + r % 3;
    for (int k = 0; k < n; ++k) rec[4 + 2 * k] = static_cast<uint8_t>(1 + rng() % (kPhones - 1));
    rec[4 + 2 * n] = rec[5 + 2 * n] = 0xFF;
    cry->insert(cry->end(), rec, rec + DICOPHON_CRY_RECORD);
  }
  // The source borrows both vectors, so they must outlive it and not be resized before
  // access_build has read them.
  s->axm = axm->data();
  s->axm_size = axm->size();
  s->phones = kPhones;
  s->unit_type = DICOPHON_CRYPTO;
  s->part_count = 1;
  s->cry = cry->data();
  s->cry_count = 600;
}


// The chunk's phones: silence, then phones drawn at random.
std::vector<int> chunk_phones() {
  std::mt19937 rng(3);
  std::vector<int> p(kChunk);
  // The last phone is silence as well, which closes the chunk.
  for (int i = 0; i < kChunk; ++i) p[static_cast<size_t>(i)] = i == 0 || i == kChunk - 1 ? 0 : 1 + static_cast<int>(rng() % (kPhones - 1));
  return p;
}

// Builds a zeroed record of full size. Silence declares no points; the other phones declare two,
// both at position 12.
PhoBlock record(const DicophonPhones& t, int phone) {
  PhoBlock r(new uint8_t[PHO_RECORD_BYTES]());
  PhoView v = pho_view(r);
  v.set_label(t.labels[phone]);
  v.set_first(static_cast<int16_t>(100 + phone));
  v.set_count(phone == 0 ? 0 : 2);
  for (int j = 0; j < 2; ++j) v.set_position(j, 12);
  return r;
}

// Returns the mean wall time of one call in microseconds. The iteration count is the divisor and
// must be positive.
template <typename F>
double micros_per(int iterations, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) f();
  const std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
  return d.count() / iterations;
}

}  // namespace

int main(int argc, char** argv) {
  // An argument must be a positive number, since the averages printed at the end divide by it.
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 2000;
  kvx::test::TestEngine engine("bench");
  if (SycStaticDataInit(engine.get(), nullptr, nullptr, 0, 0) != 1) return 1;
  DicophonPhones table = phone_table();

  // The rule base is handled as an offset into the SYC_STAD_EXEC segment; its address is looked up
  // for the RuleEnv once compilation is done.
  const int32_t base = SycStaticDataCalloc(engine.get(), SYC_STAD_EXEC, 1, sizeof(RuleBase));
  rule_base_init(engine.get(), SYC_STAD_EXEC, base, &table);
  const std::string text = rules(table);
  FILE* file = std::tmpfile();
  std::fputs(text.c_str(), file);
  // Without the rewind the compiler would start reading at the end of the text just written.
  std::rewind(file);
  if (rule_compile(engine.get(), SYC_STAD_EXEC, file, &table, base) != 0) {
    std::fprintf(stderr, "rules refused:\n%s", engine.messages().c_str());
    return 1;
  }
  std::fclose(file);
  const RuleEnv env(engine.get(), nullptr, RuleSegment(engine->stad_base[SYC_STAD_EXEC]),
                    static_cast<const RuleBase*>(SycStaticDataAddr(engine.get(), SYC_STAD_EXEC, base)), &table);

  std::vector<uint8_t> axm, cry, image;
  AccessSource source;
  access_source(&axm, &cry, &source);
  if (access_build(engine.get(), source, "bench.axm", &image) != 1) return 1;
  const AccessImage view(image.data(), kPhones, false, DICOPHON_LINEAR);

  const std::vector<int> phones = chunk_phones();
  // These records stay alive until the end of main, because the motor timing below works on views
  // into them.
  std::vector<PhoBlock> records;
  for (int p : phones) records.push_back(record(table, p));

  // Unit choice alone.
  std::vector<std::unique_ptr<PhonemeWork>> works;
  std::vector<ChunkPhone> chunk;
  for (int p : phones) {
    works.push_back(std::make_unique<PhonemeWork>());
    chunk.push_back(ChunkPhone{p, works.back().get()});
  }
  int chosen = 0;
  // The same chunk is used again in each iteration, and the last argument is the index of its
  // final phone, 247. The results are summed so that the printed line can show them.
  const double choose = micros_per(iterations, [&] { chosen += unit_choose(engine.get(), view, &table, chunk, kChunk - 1); });

  // The phoneme motor's dictionary pass over fresh copies of the chunk.
  int last = 0;
  // The motor receives the chunk by pointer and may change it, so the list and its work objects
  // are rebuilt each time. That setup is part of the measured time; the records behind the views
  // are shared, not copied.
  const double motor = micros_per(iterations, [&] {
    std::vector<std::unique_ptr<PhonemeWork>> w;
    std::vector<ChunkPhone> c;
    for (size_t i = 0; i < phones.size(); ++i) {
      w.push_back(std::make_unique<PhonemeWork>());
      w.back()->record = pho_view(records[i]);
      c.push_back(ChunkPhone{phones[i], w.back().get()});
    }
    last += pho_motor(env, &c, kChunk);
  });

  // A whole chunk through the buffers: rules, junctions, units, output.
  ChunkVoice voice;
  voice.rules = &env;
  voice.image = view;
  app_test::HeapPort port;
  AppChunker chunker(port, engine.get());
  chunker.set_voice(&voice);
  // A quarter of the iterations plus one, so 2000 gives 501 and a small count still gives at least
  // one run.
  const double whole = micros_per(iterations / 4 + 1, [&] {
    // Skips the silences at both ends of the list, because add_silence() supplies them: once
    // before the first phone, when no chunk is held, and once after the last.
    for (size_t i = 1; i + 1 < phones.size(); ++i) {
      PhoBlock copy = pho_copy(pho_view(records[i]));
      const SycItem item{SYC_PHO, static_cast<int16_t>(-PHO_RECORD_BYTES), reinterpret_cast<intptr_t>(copy.release())};
      if (!chunker.holds_chunk()) chunker.add_silence();
      chunker.append(item);
    }
    chunker.add_silence();
    chunker.process();
    // A zero result means that output is left, so the call is repeated until the chunk is written
    // out.
    while (!chunker.write_out()) {
    }
  });

  std::printf("unit_choose, %d phones, %d cells with gaps, 600 crypto-polyphones: %.1f us per chunk (%d ok)\n",
              kChunk, kPhones * kPhones, choose, chosen);
  std::printf("pho_motor, %d phones, 300 phoneme rules: %.1f us per chunk (last %d)\n", kChunk, motor,
              last / iterations);
  std::printf("whole chunk (append, rules, junctions, units, unit rules, output): %.1f us per chunk\n", whole);
  return 0;
}
