// The module hnm through the engine: behind the unit selection on DIPHONE
// and POLYPHONE voices, and alone on scripted unit requests. PCM and coded
// output, pauses, the ring of held items, interrupts, voices and rates.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "global/syc/sycitems.h"
#include "global/syc/sycmodule.h"
#include "tessara/hnm/hnm_packet.h"
#include "tessara/hnm/hnm_synth.h"
#include "tests/bench/payload_sweep.h"
#include "tests/tessara/support/us_bench.h"
#include "tests/zezizo1/tds/diphone_bench.h"

namespace {

using us_test::joined;
using us_test::Options;
using us_test::RawItem;
using us_test::Result;
using us_test::run;
using us_test::starting;
using us_test::Voice;

// Analysis rate of the diphone voice. Expected sample counts below are milliseconds times 16.
constexpr int kRate = 16000;
// Voices without settings of their own: the targets are spoken as given.
Voice plain(const char* name, const char* description, const char* coding, const char* dictionary = "") {
  Voice v{name, description, coding, "-", dictionary};
  v.prosody = "0 0 0 0 0 0";
  return v;
}
const Voice kPcm = plain("v1", "us_diphone.txt", "LIN");
const Voice kCoded = plain("v1", "us_diphone.txt", "HNM");
const Voice kPoly = plain("v1", "us_polyphone.txt", "LIN");

// sl a t a sl with their targets, then a pause.
const char* kWord =
    "PHO sl 100 : 50 0 0\n"
    "PHO a 120 : 60 0 0 : 60 0 0\n"
    "PHO t 120 : 50 0 0\n"
    "PHO a 120 : 60 0 0 : 60 0 0\n"
    "PHO sl 100 : 50 0 0\n"
    "SIL 300\n";

// The selection turns phonemes into unit requests, so scripts for this chain hold phonemes and
// pauses but no UAC lines.
Options chain(bool raw = true) {
  Options o;
  o.modules = "selection hnm";
  o.keep_raw = raw;
  return o;
}

// Without the selection, the script has to supply the unit requests itself.
Options alone() {
  Options o;
  o.modules = "hnm";
  o.keep_raw = true;
  return o;
}

// The pointers refer to r.raw, so the Result must outlive the returned list.
std::vector<const RawItem*> of_kind(const Result& r, int16_t kind) {
  std::vector<const RawItem*> out;
  for (const RawItem& i : r.raw)
    if (i.kind == kind) out.push_back(&i);
  return out;
}

// Samples of each SYC_SIG item.
std::vector<size_t> sig_samples(const Result& r) {
  std::vector<size_t> out;
  for (const RawItem* i : of_kind(r, SYC_SIG)) out.push_back(i->payload.size() / 2);
  return out;
}

std::vector<int16_t> samples(const Result& r) {
  std::vector<int16_t> out;
  for (const RawItem* i : of_kind(r, SYC_SIG)) {
    const size_t at = out.size();
    out.resize(at + i->payload.size() / 2);
    // Copied bytewise, because a payload is a string of chars with no promise of alignment for
    // int16_t.
    std::memcpy(out.data() + at, i->payload.data(), i->payload.size());
  }
  return out;
}

std::vector<int32_t> silences(const Result& r) {
  std::vector<int32_t> out;
  for (const RawItem* i : of_kind(r, SYC_SIL)) out.push_back(i->value);
  return out;
}

// A kind that does not occur gives r.raw.size(), which sorts after every real position. A strict
// less-than against another position therefore fails when the left item is absent.
size_t position(const Result& r, int16_t kind, size_t from = 0) {
  for (size_t k = from; k < r.raw.size(); ++k)
    if (r.raw[k].kind == kind) return k;
  return r.raw.size();
}

// Keeps the log from the word EXECUTION on, so a message logged before it cannot satisfy a check;
// without that word the result is empty and the searches fail.
std::string exec_log(const Result& r) {
  const size_t at = r.log.find("EXECUTION");
  return at == std::string::npos ? "" : r.log.substr(at);
}

double peak(const std::vector<int16_t>& s) {
  int m = 0;
  // Widened to int first, since the magnitude of -32768 does not fit in int16_t.
  for (int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return m;
}

TEST(HnmModule, DiphonePhonemesLastTheirTargetDurations) {
  const Result r = run({kPcm}, kWord, chain());
  ASSERT_TRUE(r.started) << r.log;
  // A phoneme lasts the sum of its points: 50 ms is 800 samples, 60 + 60 ms is 1920.
  EXPECT_EQ(sig_samples(r), (std::vector<size_t>{800, 1920, 800, 1920, 800})) << joined(r.items);
  // The 300 ms pause: 200 at once, 100 pending until the end.
  EXPECT_EQ(silences(r), (std::vector<int32_t>{200, 100}));
  const std::vector<int16_t> s = samples(r);
  EXPECT_GT(peak(s), 1000) << "speech, not silence";
  // The first vowel sounds at its target pitch.
  EXPECT_NEAR(diphone_test::f0_autocorrelation(s.data() + 800 + 400, 1120, kRate), 120, 3);
  EXPECT_EQ(r.items.back(), "SYC_FIN STREAM");
}

TEST(HnmModule, TheWholeBackEndSpeaksBothVoiceTypes) {
  for (const Voice& v : {kPcm, kPoly}) {
    Options o = chain();
    o.modules = "pro2pro selection hnm";
    const Result r = run({v}, kWord, o);
    ASSERT_TRUE(r.started) << r.log;
    EXPECT_GE(sig_samples(r).size(), 4u) << v.description << "\n" << joined(r.items);
    EXPECT_GT(peak(samples(r)), 1000) << v.description;
    EXPECT_EQ(r.items.back(), "SYC_FIN STREAM") << v.description;
  }
}

// Sends items with short payloads through the whole chain; a run passes if the stream still closes
// with SYC_FIN. The sweep returns the kinds that failed, so the message names them.
TEST(HnmModule, TheWholeBackEndTakesShortPayloadsOfEveryKind) {
  for (const Voice& v : {kPcm, kPoly}) {
    Options o = chain(false);
    o.modules = "pro2pro selection hnm";
    const auto make = [](int16_t kind, const std::string& payload) { return us_test::Item{kind, 0, payload, ""}; };
    const auto ran = [&](const std::vector<us_test::Item>& script) {
      const Result r = run({v}, script, o);
      return r.started && !r.items.empty() && r.items.back() == "SYC_FIN STREAM";
    };
    const std::vector<int16_t> stopped = kvx::test::SweepOddPayloads<us_test::Item>(make, ran);
    EXPECT_TRUE(stopped.empty()) << v.description << ": " << testing::PrintToString(stopped);
  }
}

TEST(HnmModule, OpenFailsCleanlyOnAVoiceWithoutSignal) {
  Options o = chain(false);
  o.modules = "hnm";
  // Takes the coded signal away, so the voice's description still names a file that is gone and
  // hnm has to refuse to open.
  o.prepare = [](const kvx::test::TempDir& dir) { std::filesystem::remove(dir.file("us_di.hnm")); };
  const Result r = run({kPcm}, kWord, o);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.log.find("Acces impossible a la voix #1 (v1), module hnm."), std::string::npos) << r.log;
}

TEST(HnmModule, TargetPitchAndDurationFollowTheScript) {
  const Result r = run({kPcm},
                       "PHO sl 100 : 40 0 0\nPHO a 180 : 100 0 0 : 100 0 0\nPHO sl 100 : 40 0 0\nSIL 100\n", chain());
  ASSERT_TRUE(r.started) << r.log;
  // Two points of 100 ms make a vowel of 3200 samples. The pitch is measured on its middle 1600,
  // away from both joins.
  EXPECT_EQ(sig_samples(r), (std::vector<size_t>{640, 3200, 640}));
  const std::vector<int16_t> s = samples(r);
  EXPECT_NEAR(diphone_test::f0_autocorrelation(s.data() + 640 + 800, 1600, kRate), 180, 4);
}

TEST(HnmModule, OutputIsTheSameRunToRun) {
  const Result a = run({kPcm}, kWord, chain());
  const Result b = run({kPcm}, kWord, chain());
  EXPECT_EQ(samples(a), samples(b));
}

TEST(HnmModule, SignalKeptOpenGivesTheSameSamplesAsTheLoadedOne) {
  Options opened = chain();
  // Passes the signal file by name in the parameters, so that it is read from the open file
  // instead of being loaded.
  opened.prm = "-@ {dir}/us_di.hnm";
  const Result loaded = run({kPcm}, kWord, chain());
  const Result kept = run({kPcm}, kWord, opened);
  ASSERT_TRUE(kept.started) << kept.log;
  // Without this check two empty outputs would also compare equal.
  EXPECT_FALSE(samples(loaded).empty());
  EXPECT_EQ(samples(loaded), samples(kept));
}

TEST(HnmModule, CodedOutputSendsTheTableThenPackets) {
  // The second VOX names the voice already speaking, and the table must be sent again all the
  // same.
  const Result r = run({kCoded}, std::string(kWord) + "VOX v1\n" + kWord, chain());
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_TRUE(of_kind(r, SYC_SIG).empty());
  const auto tables = of_kind(r, SYC_HNM_QUANT_TAB);
  const auto packets = of_kind(r, SYC_HNM_SIG);
  ASSERT_FALSE(tables.empty()) << joined(r.items);
  ASSERT_FALSE(packets.empty());
  // Every SYC_VOX is followed by the table before any packet of the voice.
  for (size_t vox = position(r, SYC_VOX); vox < r.raw.size(); vox = position(r, SYC_VOX, vox + 1)) {
    // If no table followed the SYC_VOX, this would be r.raw.size() and the comparison below would
    // fail.
    const size_t table = position(r, SYC_HNM_QUANT_TAB, vox);
    EXPECT_LT(table, position(r, SYC_HNM_SIG, vox)) << "after the SYC_VOX at " << vox;
  }
  const std::string& tab = tables[0]->payload;
  const auto* t = reinterpret_cast<const uint8_t*>(tab.data());
  EXPECT_EQ(hnm_tab_analysis_rate(t, static_cast<int>(tab.size())), kRate);
  // The packets of the first word: two per phoneme but the first.
  std::vector<int> counts;
  // The first word makes eight packets, two for each inner phoneme and one for each end; the ninth
  // opens the second word. The first eight add up to 6240 samples, the same total as the five PCM
  // phonemes of this word.
  for (size_t k = 0; k < 9; ++k) {
    const std::string& p = packets[k]->payload;
    counts.push_back(hnm_packet_samples(reinterpret_cast<const uint8_t*>(p.data()), static_cast<int>(p.size()), t,
                                        static_cast<int>(tab.size()), kRate));
  }
  // sl (the first half of its unit only), a, t, a, sl (the second half of
  // its unit only), then sl of the second word.
  EXPECT_EQ(counts, (std::vector<int>{800, 960, 960, 400, 400, 960, 960, 800, 800}));
  // A receiver rebuilds each packet's samples.
  HnmSynthState state;
  // One state serves all nine packets in stream order, as in a receiver; a reset between them
  // would lose what carries over from packet to packet.
  ASSERT_TRUE(state.reset(kRate));
  for (size_t k = 0; k < 9; ++k) {
    const std::string& p = packets[k]->payload;
    std::vector<int16_t> out;
    ASSERT_EQ(hnm_decode_packet(reinterpret_cast<const uint8_t*>(p.data()), static_cast<int>(p.size()), t,
                                static_cast<int>(tab.size()), &state, &out),
              0);
    EXPECT_EQ(static_cast<int>(out.size()), counts[k]) << "packet " << k;
  }
}

TEST(HnmModule, PausePhonemesWithoutProsody) {
  struct Case {
    // pause and silences are in milliseconds, sig is in samples. In the first two cases the pause
    // phoneme and the silence add up to the pause: 40 + 60 = 100 and 35 + 10 = 45. In the third,
    // 10 ms of each make 20, above the 15 asked for.
    int pause;
    std::vector<size_t> sig;
    std::vector<int32_t> silences;
  };
  // The pause phoneme's own half lasts 40 ms.
  const Case cases[] = {
      {100, {960, 640}, {60}},  // 60 ms more than the half: pending
      {45, {960, 560}, {10}},   // stretched to 35 ms, 10 pending
      {15, {960, 160}, {10}},   // shorter than 20: 10 ms of phoneme
  };
  for (const Case& c : cases) {
    const Result r = run({kPcm}, "PHO a 120 : 60 0 0\nPHO sl 100\nSIL " + std::to_string(c.pause) + "\n", chain());
    ASSERT_TRUE(r.started) << r.log;
    EXPECT_EQ(sig_samples(r), c.sig) << "SIL " << c.pause;
    EXPECT_EQ(silences(r), c.silences) << "SIL " << c.pause;
  }
}

// The 300 ms pause leaves as 200 ms at once and 100 ms held back. The arrival of a phoneme has to
// release the held part, or the second word would start too early.
TEST(HnmModule, PendingPauseGoesOutBeforeTheNextPhoneme) {
  const Result r = run({kPcm}, std::string(kWord) + kWord, chain());
  ASSERT_TRUE(r.started) << r.log;
  const size_t first = position(r, SYC_SIL);
  const size_t second = position(r, SYC_SIL, first + 1);
  EXPECT_EQ(r.raw[first].value, 200);
  EXPECT_EQ(r.raw[second].value, 100);
  EXPECT_LT(second, position(r, SYC_SIG, first)) << "the pending 100 ms come before the next word";
}

TEST(HnmModule, TwelvePointsKeepTheFirstTen) {
  // 100 ms then 11 points of 10 ms: with ten of them the first segment
  // takes 4 of the 8 frames (1600 samples), with all twelve only 3 (1599).
  std::string pho = "PHO a 120 : 100 0 0";
  for (int k = 1; k < 12; ++k) pho += " : 10 0 0";
  const Result r = run({kPcm}, "PHO sl 100 : 40 0 0\n" + pho + "\nPHO sl 100 : 40 0 0\nSIL 20\n", chain());
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(sig_samples(r), (std::vector<size_t>{640, 1600, 640}));
  // The surplus points are dropped with a message, and the phoneme is still spoken.
  EXPECT_NE(exec_log(r).find("nombre de segments trop grand dans"), std::string::npos);
}

TEST(HnmModule, RequestWithoutPhonemeIsIgnored) {
  // A unit request belongs to a phoneme received before it; with none, it is logged and makes no
  // signal.
  const Result r = run({kPcm}, "ITEM 49 896\nUAC 2 0 0\nFLUSH\n", alone());
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_NE(exec_log(r).find("SYC_UAC_ID sans SYC_PHO initial, ignore"), std::string::npos) << exec_log(r);
  EXPECT_TRUE(of_kind(r, SYC_SIG).empty());
}

TEST(HnmModule, BadRequestsAreFetchErrors) {
  const struct {
    const char* request;
    const char* message;
  } cases[] = {
      {"UAC 2 0 999999", "segmentation[0] : enregistrement hors du fichier (999999)"},
      {"UAC 2 7 0", "reception d'uac specifiant une partie de dictionnaire incorrecte (7)"},
      {"UAC 1 0 0", "reception d'uac de longueur incorrecte (1)"},
  };
  for (const auto& c : cases) {
    // The request's unit starts the first phoneme: an empty half and no
    // previous one leave no frame, which ends the stream.
    const Result r =
        run({kPcm}, std::string("ITEM 49 896\nPHO a 120 : 40 0 0\n") + c.request + "\nPHO t 120 : 40 0 0\nFLUSH\n",
            alone());
    ASSERT_TRUE(r.started) << r.log;
    const std::string log = exec_log(r);
    EXPECT_NE(log.find(c.message), std::string::npos) << c.request << "\n" << log;
    EXPECT_TRUE(of_kind(r, SYC_SIG).empty()) << c.request;
  }
  // A request of a length no phoneme record can follow is ignored.
  const Result r = run({kPcm}, "ITEM 49 896\nPHO a 120 : 40 0 0\nUAC 40 0 0 12 24\nFLUSH\n", alone());
  // Forty phonemes exceed the limit of 32 in a request, so the length is reported here too.
  EXPECT_NE(exec_log(r).find("reception d'uac de longueur incorrecte (40)"), std::string::npos) << exec_log(r);
}

TEST(HnmModule, HeldItemsComeOutBeforeTheRequestsSignal) {
  const Result r =
      run({kPcm}, "ITEM 49 896\nPHO a 120 : 40 0 0\nUAC 2 0 0\nSTRESS 3\nPHO t 120 : 40 0 0\nUAC 2 0 12\nSIL 10\n",
          alone());
  ASSERT_TRUE(r.started) << r.log;
  // STRESS stands between the two requests. It is held while the second phoneme waits for its
  // units, then has to leave ahead of that phoneme's signal, which keeps items and sound in script
  // order.
  const size_t stress = position(r, SYC_STRESS);
  const size_t first = position(r, SYC_SIG);
  ASSERT_LT(stress, r.raw.size()) << joined(r.items);
  EXPECT_LT(first, stress) << "the first phoneme went out with its request";
  EXPECT_LT(stress, position(r, SYC_SIG, first + 1)) << joined(r.items);
}

TEST(HnmModule, ClearDropsTheHeldItems) {
  Options o = alone();
  // Five items into the script, NOP has passed: STRESS is held, and the second request that would
  // release it has not come.
  o.interrupt_after = 5;
  o.interrupt_code = SYC_INT_CLEAR;
  const Result r =
      run({kPcm}, "ITEM 49 896\nPHO a 120 : 40 0 0\nUAC 2 0 0\nSTRESS 3\nNOP\nPHO t 120 : 40 0 0\nUAC 2 0 12\nSIL 10\n", o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(r.interrupt_result, 1);
  // r.raw.size() means that no SYC_STRESS came out at all.
  EXPECT_EQ(position(r, SYC_STRESS), r.raw.size()) << joined(r.items);
}

TEST(HnmModule, ParameterChangesAndReset) {
  const std::string script = "PHO sl 100 : 40 0 0\nPHO a 120 : 100 0 0\nPHO sl 100 : 40 0 0\nSIL 10\n";
  Options longer = chain();
  longer.interrupt_after = 0;
  longer.interrupt_task = 1;
  longer.interrupt_code = SYC_INT_PARAM;
  // The value 100 goes in the upper half and the code in the lower. It is a percentage added to
  // the duration, so 40 ms become 80 ms, or 1280 samples, and 100 ms become 200 ms, or 3200.
  longer.interrupt_voice = (100 << 16) | MOD_DUREE;  // two i16: code, value
  Result r = run({kPcm}, script, longer);
  EXPECT_EQ(r.interrupt_result, 1);
  EXPECT_EQ(sig_samples(r), (std::vector<size_t>{1280, 3200, 1280})) << "twice as long";

  // The same change sent as a stream item, with 50: 40 ms become 60 ms, or 960 samples, and 100 ms
  // become 150 ms, or 2400.
  r = run({kPcm}, "PARAM 11 50\n" + script, chain());
  EXPECT_EQ(sig_samples(r), (std::vector<size_t>{960, 2400, 960})) << "1.5 times as long";

  // A control record that silences the voiced part, then a reset drops it.
  const std::string quiet = "CTRL 1 1\n" + script;
  // Reference level with the control record in force, against which the run with a reset is
  // measured.
  const double silenced = peak(samples(run({kPcm}, quiet, chain())));
  Options reset = chain();
  // The control record is the first item of the script, so the reset comes after it and before the
  // phonemes.
  reset.interrupt_after = 1;
  reset.interrupt_task = 1;
  reset.interrupt_code = SYC_INT_RESET;
  // -1 goes in and 0 is expected back, so an interrupt that left the field alone would be noticed.
  reset.interrupt_voice = -1;
  r = run({kPcm}, quiet, reset);
  EXPECT_EQ(r.interrupt_result, 1);
  EXPECT_EQ(r.interrupt_voice, 0);
  EXPECT_GT(peak(samples(r)), 4 * silenced) << "the reset dropped the control record";
}

TEST(HnmModule, AVoiceWhoseRatesDisagreeIsNotSelected) {
  // The dictionary is analysed at 16000 Hz while the coding asks for output at 8000; the voice
  // opens, and the mismatch shows when VOX selects it.
  const Voice slow = plain("v2", "us_diphone.txt", "LIN.8000", "us_di8");
  const Result r = run({kPcm, slow}, std::string("VOX v2\n") + kWord, chain());
  ASSERT_TRUE(r.started) << r.log;
  const std::string log = exec_log(r);
  EXPECT_NE(log.find("icompatibilite entre la frequence d'analyse (16000) et la frequence de synthese (8000)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("on conserve la voix courante, voix #1 (v1)"), std::string::npos);
  // The refused VOX must not cost any speech: the five phonemes of the word still come out, from
  // v1.
  EXPECT_EQ(sig_samples(r).size(), 5u) << "the first voice goes on speaking";
}

TEST(HnmModule, PolyphoneUnitsKeepTheirNaturalProsody) {
  const Result r = run({kPoly},
                       "PHO sl 100 : 50 0 0\nPHO b 120 : 50 0 0\nPHO o 120 : 90 0 0\nPHO n 120 : 60 0 0\n"
                       "PHO Z 120 : 50 0 0\nPHO u 120 : 90 0 0\nPHO r 120 : 60 0 0\nPHO sl 100 : 50 0 0\nSIL 200\n",
                       chain());
  ASSERT_TRUE(r.started) << r.log;
  const auto sizes = sig_samples(r);
  ASSERT_FALSE(sizes.empty()) << joined(r.items) << exec_log(r);
  // Each inner phoneme: two halves of four 10 ms frames.
  for (size_t k = 1; k + 1 < sizes.size(); ++k) EXPECT_EQ(sizes[k], 1280u) << k;
  EXPECT_GT(peak(samples(r)), 1000);
}

}  // namespace
