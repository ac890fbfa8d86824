// The regulator module on the synthetic voice, fed with unit sequences as
// the matcher writes them: pauses, refused sequences, signal references by
// split, protocol checks, parameters and malformed items.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "global/syc/sycengine.h"
#include "tests/tools/voicekit/voice_edit.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/rgl/diphone_dict.h"
#include "zezizo1/rgl/uac_items.h"

namespace {

using diphone_test::DiphoneRun;
using diphone_test::diphone_uac;
using diphone_test::Item;
using diphone_test::of_kind;
using diphone_test::pho;
using diphone_test::uac;
using diphone_test::value_item;
using kvx::voicekit::SynthOptions;

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The first two arrays hold header.count - 1 values and the last two header.count.
struct Fac {
  UacFacHeader header;
  std::vector<int16_t> duration, pitch, voiced;
  std::vector<int32_t> marks;
};

Fac fac_of(const Item& item) {
  Fac f{};
  // The header comes first because its count sizes the arrays; count must be at least 1, or count
  // - 1 would wrap as a size.
  EXPECT_TRUE(uac_fac_read_header(item.payload.data(), static_cast<int>(item.payload.size()), &f.header));
  const int c = f.header.count;
  f.duration.resize(static_cast<size_t>(c - 1));
  f.pitch.resize(static_cast<size_t>(c - 1));
  f.marks.resize(static_cast<size_t>(c));
  f.voiced.resize(static_cast<size_t>(c));
  uac_fac_read_arrays(item.payload.data(), c, f.duration.data(), f.pitch.data(), f.marks.data(), f.voiced.data());
  return f;
}

std::vector<Fac> facs(const std::vector<Item>& out) {
  std::vector<Fac> v;
  for (const Item& i : of_kind(out, SYC_UAC_FAC)) v.push_back(fac_of(i));
  return v;
}

std::vector<int16_t> refs(const std::vector<Item>& out) {
  std::vector<int16_t> kinds;
  for (const Item& i : of_kind(out, SYC_UAC_REF)) {
    UacRef r;
    EXPECT_TRUE(uac_ref_read(i.payload.data(), static_cast<int>(i.payload.size()), &r));
    kinds.push_back(r.kind);
  }
  return kinds;
}

std::vector<int32_t> values(const std::vector<Item>& items) {
  std::vector<int32_t> v;
  for (const Item& i : items) v.push_back(i.value);
  return v;
}

// A sequence a -> m -> i as the matcher writes it: each unit's SYC_UAC_ID
// after the SYC_PHO of its first phone.
std::vector<Item> sequence(const kvx::voicekit::Dictionary& d, const std::vector<const char*>& phones, int f0) {
  std::vector<Item> in;
  for (size_t i = 0; i < phones.size(); ++i) {
    in.push_back(f0 > 0 ? pho(phones[i], f0, {{100, 0}}) : pho(phones[i], 100));
    // The last phone starts no unit, so n phones give n - 1 units between them.
    if (i + 1 < phones.size()) in.push_back(diphone_uac(d, phones[i], phones[i + 1]));
  }
  return in;
}

// Five phones give four units: three closing a sequence, and the one before the flush closing the
// stretch. The pitch factor counts 2048 as unchanged: 2^28 / 133 is 2018311, which times 160 and
// shifted right by 17 gives 2463, about 1.2.
TEST(RglModule, UnitsOfASequenceGoOutWithTheirPositions) {
  const auto setup = kvx::voicekit::synth_voice();
  DiphoneRun run(setup, "rgl");
  std::vector<Item> in = sequence(setup.dictionary, {"sl", "a", "m", "i", "sl"}, 120);
  in.push_back(value_item(SYC_FLUSH, 0));
  ASSERT_EQ(run.run(in), 0) << run.log();
  const auto out = run.output();
  const std::vector<Fac> f = facs(out);
  ASSERT_EQ(f.size(), 4u) << run.log();
  for (size_t i = 0; i + 1 < f.size(); ++i) EXPECT_EQ(f[i].header.position, UAC_POS_LAST_OF_SEQUENCE) << i;
  EXPECT_EQ(f.back().header.position, UAC_POS_LAST_OF_STRETCH);
  // Split 0: offsets into static data after one kind-1 reference.
  EXPECT_EQ(refs(out), (std::vector<int16_t>{UAC_REF_OFFSET}));
  for (const Fac& u : f) EXPECT_EQ(u.header.source, UAC_SOURCE_STATIC);
  // 120 Hz (periods of 133 samples) on a 100 Hz voice (160 samples).
  EXPECT_EQ(f[1].pitch[0], (((int64_t{1} << 28) / 133) * 160) >> 17);
}

// Checks the order of announcements after a voice change (voice item, unit code 3, then
// reference), then that the five units carry the part number of their dictionary unit in source.
TEST(RglModule, SplitAloneSendsPartsAndAPartReferenceAfterAVoiceChange) {
  SynthOptions options;
  options.parts = 3;
  options.second_voice = true;
  const auto setup = kvx::voicekit::synth_voice(options);
  DiphoneRun run(setup, "rgl", "-C");
  const char* phones[] = {"sl", "a", "m", "i", "u", "sl"};
  std::vector<Item> in = {value_item(SYC_VOX, 1)};
  for (const Item& i : sequence(setup.dictionary, std::vector<const char*>(std::begin(phones), std::end(phones)), 100))
    in.push_back(i);
  in.push_back(value_item(SYC_FLUSH, 0));
  ASSERT_EQ(run.run(in), 0) << run.log();
  const auto out = run.output();
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[0].kind, SYC_VOX);
  EXPECT_EQ(out[1].kind, SYC_C_UAC);
  EXPECT_EQ(out[1].value, 3);
  EXPECT_EQ(out[2].kind, SYC_UAC_REF);
  EXPECT_EQ(refs(out), (std::vector<int16_t>{UAC_REF_PART}));
  const std::vector<Fac> f = facs(out);
  ASSERT_EQ(f.size(), 5u);
  std::set<int> parts_seen;
  for (size_t i = 0; i < f.size(); ++i) {
    const Item expected = diphone_uac(setup.dictionary, phones[i], phones[i + 1]);
    UacId id;
    ASSERT_TRUE(uac_id_read(expected.payload.data(), UAC_ID_SIZE, &id));
    EXPECT_EQ(f[i].header.source, id.part) << i;
    parts_seen.insert(id.part);
  }
  // Without at least two distinct parts the comparison above could pass on a constant source.
  EXPECT_GT(parts_seen.size(), 1u);
}

TEST(RglModule, SplitOption) {
  const struct {
    const char* value;
    int split;
  } cases[] = {{nullptr, 6}, {"-Q", 6}, {"tst16", 6}, {"0", 0}, {"2", 2}, {"99999999999999999999", 1000}};
  // A missing or non-numeric value gives 6, even with digits after letters as in tst16; 0 is a
  // real setting, and a number too large to represent ends at 1000.
  for (const auto& c : cases) EXPECT_EQ(diphone_split_option(c.value), c.split) << (c.value ? c.value : "none");
}

// The 250 ms pause is split: 150 ms go out as silence, and the other 100 ms become the length of
// the phoneme m, which has no prosody of its own: 1600 samples at 16 kHz.
TEST(RglModule, APauseOf250MsWrites150AndMerges100IntoTheNextSequence) {
  SynthOptions options;
  options.half_ms = 120;  // first halves of 1920 samples absorb the whole rest
  const auto setup = kvx::voicekit::synth_voice(options);
  DiphoneRun run(setup, "rgl");
  std::vector<Item> in = sequence(setup.dictionary, {"a", "m"}, 100);
  in.push_back(value_item(SYC_SIL, 250));
  // The next sequence starts with a phoneme without prosody.
  in.push_back(pho("m", 100));
  in.push_back(diphone_uac(setup.dictionary, "m", "i"));
  in.push_back(pho("i", 100, {{100, 0}}));
  in.push_back(value_item(SYC_FLUSH, 0));
  ASSERT_EQ(run.run(in), 0) << run.log();
  const auto out = run.output();
  EXPECT_EQ(values(of_kind(out, SYC_SIL)), (std::vector<int32_t>{150})) << run.log();
  const std::vector<Fac> f = facs(out);
  ASSERT_EQ(f.size(), 2u);
  // The phoneme m became 100 ms (1600 samples) of the unit m-i's first
  // 1920: a duration factor of 1600 / 1920.
  const Fac& mi = f[1];
  // 3276800 / 1920 truncates to 1706, below the 2048 that stands for unchanged length, so the half
  // is shortened.
  EXPECT_EQ(mi.duration[0], (1600 << 11) / 1920);
  EXPECT_EQ(mi.pitch[0], 2048);
}

// Codings neither module decodes are refused when the voice is opened, by
// the regulator and the signal module.
TEST(RglModule, VoicesOfCodingsWithoutADecoderAreRefusedAtOpen) {
  const auto setup = kvx::voicekit::synth_voice();
  for (const char* modules : {"rgl", "tds"}) {
    for (const char* coding : {"CODE_MP"}) {
      DiphoneRun run(setup, modules);
      // The descriptor is edited before run because the coding is judged when the voice is opened,
      // which makes run itself fail.
      voice_edit::replace(run.voice().descriptor, "LINEAIRE", coding);
      EXPECT_NE(run.run({value_item(SYC_FLUSH, 0)}), 0) << modules << " " << coding;
      EXPECT_TRUE(has(run.log(), "Codage du dico non reconnu")) << modules << " " << coding << "\n" << run.log();
    }
  }
}

TEST(RglModule, SequencesOfBadLengthAreRefusedUnitByUnit) {
  const auto setup = kvx::voicekit::synth_voice();
  // One length lies below the accepted range and one above it; the run still returns 0, as a bad
  // unit is logged and skipped rather than ending the run.
  for (int16_t n : {int16_t{1}, int16_t{33}}) {
    DiphoneRun run(setup, "rgl");
    std::vector<Item> in = {pho("a", 100, {{100, 0}}), uac(n, 0, {0, 2112}), pho("m", 100, {{100, 0}}),
                            value_item(SYC_FLUSH, 0)};
    ASSERT_EQ(run.run(in), 0) << run.log();
    EXPECT_TRUE(has(run.log(), "reception d'uac_id de longueur incorrecte (" + std::to_string(n) + ")")) << run.log();
    EXPECT_TRUE(facs(run.output()).empty());
  }
}

TEST(RglModule, MoreThanTheTableOfPhonemesIsRefusedBeforeAnyRecord) {
  const auto setup = kvx::voicekit::synth_voice();
  for (const std::string& options : {std::string(), std::string("-Q")}) {
    DiphoneRun run(setup, "rgl", options);
    // The length tried differs by mode, 17 by default and 16 with -Q. The 20 phonemes after it
    // outnumber both, so a unit accepted by mistake would have enough records to go on; the length
    // message without the overflow one shows that the length check comes first.
    std::vector<Item> in = {pho("a", 100, {{100, 0}}), uac(options.empty() ? 17 : 16, 0, {0, 2112})};
    for (int i = 0; i < 20; ++i) in.push_back(pho("m", 100, {{10, 0}}));
    in.push_back(value_item(SYC_FLUSH, 0));
    ASSERT_EQ(run.run(in), 0) << run.log();
    EXPECT_TRUE(has(run.log(), "reception d'uac_id de longueur incorrecte")) << options;
    EXPECT_FALSE(has(run.log(), "Depassement de MAX_PHON_UAC")) << options;
  }
}

TEST(RglModule, UnitProtocolCodes) {
  const auto setup = kvx::voicekit::synth_voice();
  {
    DiphoneRun run(setup, "rgl");
    ASSERT_EQ(run.run({value_item(SYC_C_UAC, 3), value_item(SYC_FLUSH, 0)}), 0);
    const auto fins = of_kind(run.output(), SYC_FIN);
    ASSERT_FALSE(fins.empty());
    // The low four bits are left out of the check; the 1760 of the refused code below would fail
    // it.
    EXPECT_EQ(fins.back().value & 0xFFF0, 0);
  }
  {
    DiphoneRun run(setup, "rgl");
    // A refused code does not show in run's return value: it is reported by the log and by the
    // first SYC_FIN item.
    ASSERT_EQ(run.run({value_item(SYC_C_UAC, 896), value_item(SYC_FLUSH, 0)}), 0);
    EXPECT_TRUE(has(run.log(), "Code d'UAC incorrect: desaccord Apparieur-Regulateur."));
    EXPECT_EQ(values(of_kind(run.output(), SYC_FIN)).front(), 1760);
  }
}

TEST(RglModule, MalformedUnitItemsAreReportedAndDropped) {
  const auto setup = kvx::voicekit::synth_voice();
  DiphoneRun run(setup, "rgl");
  Item short_pho{SYC_PHO, 0, std::vector<uint8_t>(5, 0)};
  Item long_count = pho("a", 100, {{100, 0}});
  long_count.payload[0] = 9;  // nine points announced, one there
  Item short_uac{SYC_UAC_ID, 0, std::vector<uint8_t>(10, 0)};
  short_uac.payload[0] = 2;
  std::vector<Item> in = {short_pho, long_count, short_uac};
  // The well-formed sequence after the three bad items has three phones, so exactly two units show
  // that the bad items neither produced a unit nor disturbed the good ones.
  for (const Item& i : sequence(setup.dictionary, {"a", "m", "i"}, 100)) in.push_back(i);
  in.push_back(value_item(SYC_FLUSH, 0));
  ASSERT_EQ(run.run(in), 0) << run.log();
  EXPECT_TRUE(has(run.log(), "item mal forme ignore"));
  EXPECT_EQ(facs(run.output()).size(), 2u);
}

TEST(RglModule, RecordsOutsideTheSegmentationLeaveTheUnitEmpty) {
  const auto setup = kvx::voicekit::synth_voice();
  DiphoneRun run(setup, "rgl");
  // Three bad units chained over a, m, i, u: a start past the segmentation, a negative start, and
  // part 7, which this voice does not have.
  std::vector<Item> in = {pho("a", 100, {{100, 0}}), uac(2, 0, {2112 * 10000, 2112 * 10001}),
                          pho("m", 100, {{100, 0}}), uac(2, 0, {-2112, 0}), pho("i", 100, {{100, 0}}),
                          uac(2, 7, {0, 2112}), pho("u", 100, {{100, 0}}), value_item(SYC_FLUSH, 0)};
  ASSERT_EQ(run.run(in), 0) << run.log();
  EXPECT_TRUE(has(run.log(), "enregistrement hors du fichier"));
  EXPECT_TRUE(has(run.log(), "specifiant une partie de dictionnaire incorrecte (7)"));
  EXPECT_TRUE(facs(run.output()).empty());
}

TEST(RglModule, ParametersNotifyTheController) {
  const auto setup = kvx::voicekit::synth_voice();
  DiphoneRun run(setup, "rgl");
  const Item set_speed = value_item(SYC_PARAM, (SET_VITESSE << 16) | 200);
  const Item volume = value_item(SYC_PARAM, (SAP_SET_GAIN << 16) | 5);
  // init without finish leaves the engine open, so the task can be called directly before the
  // queued items are executed.
  ASSERT_EQ(run.init({set_speed, volume, value_item(SYC_FLUSH, 0)}), 0);
  // Static because the lambda must convert to a plain function pointer and so cannot capture;
  // clear() empties what a repeated run of the test left.
  static std::vector<SycMastMsg> routed;
  routed.clear();
  const auto controller = run.engine()->links.master_route;
  run.engine()->links.master_route = [](SycProcess*, SycMastMsg* msg) { routed.push_back(*msg); };
  SycTask* rgl = run.task(0);
  ASSERT_NE(rgl, nullptr);
  int16_t pitch[2] = {MOD_PITCH, 10};
  // The changes compound with truncation: 2048 becomes 2252, then 2252 * 2252 >> 11 is 2476, and
  // 2476 * 2252 >> 11 is 2722.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rgl->module->intr(rgl, SYC_INT_PARAM, pitch), 1);
  // A reset goes back to the voice's own settings and user factors.
  int32_t voice = -1;
  // The reset writes the voice number back through the pointer, so -1 turning into 0 shows it was
  // filled in.
  EXPECT_EQ(rgl->module->intr(rgl, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(voice, 0);
  // A change of 0 still sends a notification, which lets the test read the current pitch: 100
  // shows the compounded factor is gone.
  int16_t neutral[2] = {MOD_PITCH, 0};
  EXPECT_EQ(rgl->module->intr(rgl, SYC_INT_PARAM, neutral), 1);
  int16_t speed[2] = {SET_VITESSE, 200};
  EXPECT_EQ(rgl->module->intr(rgl, SYC_INT_PARAM, speed), 1);
  int16_t unknown[2] = {MOD_VOLUM, 10};
  // An unsupported code returns 0 and clears both words of the caller's message.
  EXPECT_EQ(rgl->module->intr(rgl, SYC_INT_PARAM, unknown), 0);
  EXPECT_EQ(unknown[0], 0);
  EXPECT_EQ(unknown[1], 0);
  // The saved route goes back before finish, so messages sent during finish are not recorded. The
  // five expected ones are three pitch steps, the neutral step and the speed; the reset and the
  // unknown code add none.
  run.engine()->links.master_route = controller;
  run.finish();
  ASSERT_EQ(routed.size(), 5u);
  auto value = [](const SycMastMsg& m) { return *reinterpret_cast<const int32_t*>(m.payload); };
  EXPECT_EQ(routed[0].code, MOD_PITCH);
  EXPECT_EQ(routed[0].type, SYC_MSG_NOTIF);
  EXPECT_EQ(value(routed[0]), 109);  // 2252 * 100 >> 11
  EXPECT_EQ(value(routed[2]), 132);  // 2722 * 100 >> 11
  EXPECT_EQ(value(routed[3]), 100);  // after the reset
  EXPECT_EQ(routed[4].code, SET_VITESSE);
  EXPECT_EQ(value(routed[4]), 5000);
  // The regulator's own parameter items are consumed, the others passed on.
  const auto params = of_kind(run.output(), SYC_PARAM);
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].value, volume.value);
}

}  // namespace
