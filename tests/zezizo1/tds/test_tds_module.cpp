// The signal module on written voices: references and their refusals, a
// change of sample frequency, items placed between units, malformed unit
// items, and the codings of the dictionaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/sampfmt.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/dic_tds.h"

namespace {

using diphone_test::DiphoneRun;
using diphone_test::diphone_uac;
using diphone_test::Item;
using diphone_test::of_kind;
using diphone_test::pho;
using diphone_test::value_item;

// Plain substring search, so the log checks hold whatever text surrounds the message.
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Builds a reference item: the header, then the samples as little-endian 16-bit values. Without a
// signal the payload is the header alone, which suits the kinds of reference that carry no
// samples.
Item ref(int16_t kind, int16_t coding, int32_t rate, const std::vector<int16_t>& signal = {}) {
  Item item{SYC_UAC_REF, 0, std::vector<uint8_t>(UAC_REF_HEADER + 2 * signal.size())};
  uac_ref_write_header(kind, coding, rate, item.payload.data());
  for (size_t i = 0; i < signal.size(); ++i)
    kvx::put_le16(item.payload.data() + UAC_REF_HEADER + 2 * i, static_cast<uint16_t>(signal[i]));
  return item;
}

// A unit of `periods` periods of 160 samples, factors 2048.
Item fac(int periods, uint8_t position, int8_t source = UAC_SOURCE_INLINE, uint32_t origin = 0) {
  // Marks bound the periods, so there is one mark more than periods: 3 periods give c = 4 and
  // marks 0, 160, 320, 480. Factors go by period, the voiced flags by mark.
  const int c = periods + 1;
  std::vector<int16_t> factors(static_cast<size_t>(periods), 2048), voiced(static_cast<size_t>(c), 1);
  std::vector<int32_t> marks(static_cast<size_t>(c));
  for (int i = 0; i < c; ++i) marks[static_cast<size_t>(i)] = 160 * i;
  Item item{SYC_UAC_FAC, 0, std::vector<uint8_t>(static_cast<size_t>(uac_fac_size(c)))};
  // The two closing zeros are the first frame and the lead. The same array serves as both factor
  // lists, so neither is changed from its neutral 2048.
  uac_fac_write({origin, source, position, static_cast<int16_t>(c), 0, 0},
                {factors.data(), factors.data(), marks.data(), voiced.data()}, item.payload.data());
  return item;
}

// Puts a pulse on each mark that fac() writes. The extra sample makes room for the last mark: 6
// periods give 961 samples, with the last pulse at 960.
std::vector<int16_t> pulses(int periods) {
  std::vector<int16_t> s(static_cast<size_t>(160 * periods + 1), 0);
  for (int i = 0; i <= periods; ++i) s[static_cast<size_t>(160 * i)] = 16000;
  return s;
}

// The value of the last FIN item, or -1 when the output holds none.
int32_t fin_of(const std::vector<Item>& out) {
  const auto fins = of_kind(out, SYC_FIN);
  return fins.empty() ? -1 : fins.back().value;
}

class TdsModule : public ::testing::Test {
 protected:
  // Each call starts a new bench on a newly made voice, so no reference or held audio passes from
  // one call to the next.
  std::vector<Item> run(const std::vector<Item>& in, const std::string& modules = "tds") {
    DiphoneRun r(kvx::voicekit::synth_voice(), modules);
    // The run must return 0 even in the tests where the module ends the stream: such a refusal
    // shows in the FIN item and in the log, not in this result.
    EXPECT_EQ(r.run(in), 0) << r.log();
    m_log = r.log();
    return r.output();
  }
  // Log of the latest run only; a check on it has to come before the next call of run().
  std::string m_log;
};

TEST_F(TdsModule, InlineUnitsBecomeSpeechAnnouncedByItsFormat) {
  // The unit closes its stretch and its factors are neutral, so all of its 6 periods come out: 6 *
  // 160 = 960 samples.
  const auto out = run({ref(UAC_REF_INLINE, 3, 16000, pulses(6)), fac(6, UAC_POS_LAST_OF_STRETCH),
                        value_item(SYC_FLUSH, 0)});
  const auto formats = of_kind(out, SYC_C_SIG);
  ASSERT_FALSE(formats.empty());
  // The last announcement is the one that holds for the audio. Its payload is read as
  // little-endian 32-bit fields, with the sample frequency first.
  const std::vector<uint8_t>& f = formats.back().payload;
  ASSERT_EQ(f.size(), 28u);
  EXPECT_EQ(kvx::get_le32s(f.data()), 16000);
  EXPECT_EQ(kvx::get_le32s(f.data() + 4), 2);
  EXPECT_EQ(kvx::get_le32s(f.data() + 12), 16);
  EXPECT_EQ(kvx::get_le32s(f.data() + 16), 1);
  EXPECT_EQ(kvx::get_le32s(f.data() + 20), 3);
  EXPECT_EQ(diphone_test::items_to_wave(out).samples.size(), 6u * 160u);
}

TEST_F(TdsModule, ReferencesTheModuleCannotServeEndTheStream) {
  struct Case {
    int16_t kind, coding;
    const char* message;
  } cases[] = {
      {UAC_REF_OFFSET, 4, "tds ne traite que du signal code lineairement, loi A ou loi u!"},
      {UAC_REF_FILE, 3, "reference tds incorrecte (erreur interne)"},
      {UAC_REF_MEMORY, 3, "reference tds incorrecte (erreur interne)"},
  };
  // The first case has a coding that is refused; the other two have coding 3, which the inline
  // test speaks with, so there it is the kind that is refused. No unit is sent: the reference
  // alone must end the stream.
  for (const Case& c : cases) {
    const auto out = run({ref(c.kind, c.coding, 16000), value_item(SYC_FLUSH, 0)});
    EXPECT_EQ(fin_of(out), TDS_FIN) << c.message;
    EXPECT_TRUE(has(m_log, c.message)) << c.message;
  }
  // A unit before any reference.
  EXPECT_EQ(fin_of(run({fac(3, UAC_POS_LAST_OF_STRETCH)})), TDS_FIN);
}

TEST_F(TdsModule, ANewSampleFrequencyEndsTheAudioAndAnnouncesItself) {
  // The first unit is an inner one, so part of its audio is still held when the second reference
  // arrives. That audio belongs to 16 kHz and has to be written before the new format is
  // announced.
  const auto out = run({ref(UAC_REF_INLINE, 3, 16000, pulses(6)), fac(6, UAC_POS_INNER),
                        ref(UAC_REF_INLINE, 3, 8000, pulses(6)), fac(6, UAC_POS_LAST_OF_STRETCH),
                        value_item(SYC_FLUSH, 0)});
  std::vector<int32_t> rates;
  std::vector<int32_t> order;
  for (const Item& i : out) {
    if (i.kind == SYC_C_SIG) rates.push_back(kvx::get_le32s(i.payload.data()));
    if (i.kind == SYC_C_SIG || i.kind == SYC_SIG) order.push_back(i.kind);
  }
  // Only the last two announcements are compared, which leaves room for an earlier one.
  ASSERT_GE(rates.size(), 2u);
  EXPECT_EQ(rates[rates.size() - 2], 16000);
  EXPECT_EQ(rates.back(), 8000);
  // The 16 kHz audio went out before the 8 kHz announcement.
  const std::vector<int32_t> tail(order.end() - 4, order.end());
  // Each format must stand directly before its own audio; two formats in a row here would mean
  // that the 16 kHz samples were lost or came out under the wrong frequency.
  EXPECT_EQ(tail, (std::vector<int32_t>{SYC_C_SIG, SYC_SIG, SYC_C_SIG, SYC_SIG}));
}

TEST_F(TdsModule, AnItemBetweenUnitsFollowsTheAudioThatCannotChange) {
  const auto setup = kvx::voicekit::synth_voice();
  // The high 16 bits hold the kind of marker and the low 16 bits its value, 7.
  const Item marker = value_item(SYC_SGM, (SYC_SGM_MOT << 16) | 7);
  auto input = [&](bool with_marker) {
    std::vector<Item> in = {pho("a", 100, {{100, 0}}), diphone_uac(setup.dictionary, "a", "m"),
                            pho("m", 100, {{100, 0}})};
    // The marker goes in after the phoneme m and before the unit m-i, so it reaches tds between
    // two units that are joined.
    if (with_marker) in.push_back(marker);
    for (const Item& i : {diphone_uac(setup.dictionary, "m", "i"), pho("i", 100, {{100, 0}}), value_item(SYC_FLUSH, 0)})
      in.push_back(i);
    return in;
  };
  const auto plain = run(input(false), "rgl tds");
  const auto marked = run(input(true), "rgl tds");
  // The marker may change how the audio is cut into items, but not one sample of it.
  EXPECT_EQ(diphone_test::items_to_wave(plain).samples, diphone_test::items_to_wave(marked).samples);
  size_t at = 0;
  while (at < marked.size() && marked[at].kind != SYC_SGM) ++at;
  ASSERT_LT(at, marked.size());
  ASSERT_GT(at, 0u);
  // The audio that was already final is written out first, so the marker keeps its place in time.
  EXPECT_EQ(marked[at - 1].kind, SYC_SIG);
  // Audio follows the marker: the periods that could still change.
  bool audio_after = false;
  for (size_t i = at + 1; i < marked.size(); ++i) audio_after = audio_after || marked[i].kind == SYC_SIG;
  EXPECT_TRUE(audio_after);
}

TEST(TdsAddressing, TheSpeechIsTheSameHoweverTheUnitsAreAddressed) {
  const auto setup = kvx::voicekit::synth_voice();
  std::vector<Item> in;
  for (const char* ph : {"sl", "a", "m", "i", "s", "u", "sl"}) in.push_back(pho(ph, 130, {{90, 5}}));
  in.push_back(value_item(SYC_FLUSH, 0));
  // Speaks the same phonemes with the given options and checks that rgl really used the expected
  // kind of reference. Without that check, equal speech could come from three runs that all
  // addressed their units in the same way.
  auto speech = [&](const std::string& options, int16_t expected_ref) {
    DiphoneRun run(setup, "appr rgl tds", options);
    EXPECT_EQ(run.run(in), 0) << run.log();
    // The references rgl wrote, as tds read them, are not in its output:
    // look at them through a run without tds.
    DiphoneRun regulator(setup, "appr rgl", options);
    EXPECT_EQ(regulator.run(in), 0);
    for (const Item& r : of_kind(regulator.output(), SYC_UAC_REF))
      EXPECT_EQ(kvx::get_le16s(r.payload.data()), expected_ref) << options;
    return diphone_test::items_to_wave(run.output()).samples;
  };
  const std::vector<int16_t> offsets = speech("", UAC_REF_OFFSET);
  // Keeps the two comparisons below from passing on empty or very short speech.
  ASSERT_GT(offsets.size(), 8000u);
  EXPECT_EQ(speech("-C", UAC_REF_PART), offsets);
  EXPECT_EQ(speech("-@ " + setup.dictionary.name + ".ana", UAC_REF_INLINE), offsets);
}

TEST_F(TdsModule, MalformedUnitsAreReportedAndDropped) {
  // With its last byte gone, the payload no longer has the size that its mark count calls for.
  Item short_fac = fac(3, UAC_POS_LAST_OF_STRETCH);
  short_fac.payload.pop_back();
  Item backwards = fac(3, UAC_POS_LAST_OF_STRETCH);
  // Offset of mark 1: 16 bytes of header, two lists of 3 factors of 2 bytes (4 * 3 = 12), then 4
  // bytes for mark 0, which makes 32. The value -5 puts the mark before mark 0.
  kvx::put_le32(backwards.payload.data() + 16 + 4 * 3 + 4, static_cast<uint32_t>(-5));  // mark 1
  const auto out = run({ref(UAC_REF_INLINE, 3, 16000, pulses(3)), short_fac, backwards,
                        fac(6, UAC_POS_LAST_OF_STRETCH),  // its marks pass the inline signal's end
                        fac(3, UAC_POS_LAST_OF_STRETCH), value_item(SYC_FLUSH, 0)});
  EXPECT_TRUE(has(m_log, "item mal forme ignore")) << m_log;
  EXPECT_TRUE(has(m_log, "unite hors du signal de parole ignoree")) << m_log;
  EXPECT_NE(fin_of(out), TDS_FIN);
  // Only the last unit speaks, 3 * 160 = 480 samples: the three bad units before it add nothing
  // and do not end the stream.
  EXPECT_EQ(diphone_test::items_to_wave(out).samples.size(), 3u * 160u);
}

TEST_F(TdsModule, OffsetsOutsideTheVoicesSignalAreRefused) {
  // The second origin lies 16 bytes below 2^32. The unit's 480 samples take 960 bytes, so an end
  // worked out in 32 bits would wrap round to 944 and seem to lie inside the signal.
  const auto out = run({ref(UAC_REF_OFFSET, 3, 16000), fac(3, UAC_POS_LAST_OF_STRETCH, UAC_SOURCE_STATIC, 8),
                        fac(3, UAC_POS_LAST_OF_STRETCH, UAC_SOURCE_STATIC, 0xFFFFFFF0u), value_item(SYC_FLUSH, 0)});
  EXPECT_TRUE(has(m_log, "unite hors du signal de parole ignoree")) << m_log;
  EXPECT_TRUE(diphone_test::items_to_wave(out).samples.empty());
  // A part the module does not hold.
  const auto part = run({ref(UAC_REF_PART, 3, 16000), fac(3, UAC_POS_LAST_OF_STRETCH, 4, 0)});
  // An unknown part ends the stream, whereas an origin outside the signal costs only the unit.
  EXPECT_EQ(fin_of(part), TDS_FIN);
  EXPECT_TRUE(has(m_log, "reference a une partietds incorrecte (erreur interne)"));
}

TEST_F(TdsModule, UnitCodesOtherThanDiphonesEndTheStream) {
  EXPECT_NE(fin_of(run({value_item(SYC_C_UAC, 3), value_item(SYC_FLUSH, 0)})), TDS_FIN);
  // No flush follows the refused code, since the FIN must come from the refusal itself.
  EXPECT_EQ(fin_of(run({value_item(SYC_C_UAC, 896)})), TDS_FIN);
  EXPECT_TRUE(has(m_log, "Code d'UAC incorrect: desaccord Regulateur-Tds."));
}

TEST(TdsCodings, MuLawAndALawBytes) {
  // Mu-law has two codes for zero, 0xFF and 0x7F. A clear top bit means a negative sample, so 0x00
  // mirrors 0x80.
  EXPECT_EQ(tds_mulaw_sample(0xFF), 0);
  EXPECT_EQ(tds_mulaw_sample(0x7F), 0);
  EXPECT_EQ(tds_mulaw_sample(0x80), 32256);
  EXPECT_EQ(tds_mulaw_sample(0x00), -32256);
  EXPECT_EQ(tds_mulaw_sample(0xF0), 120);
  // A-law has no code for zero: 0xD5 is its smallest positive step, 8.
  EXPECT_EQ(alaw_to_linear(0xD5), 8);
}

}  // namespace
