// The voice writer of the unit selection: descriptions read from text,
// refused descriptions, and the written files read back by the loaders
// and readers of the unit selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "tessara/selection/sgm_view.h"
#include "tests/tessara/support/loader_engine.h"
#include "tests/tessara/support/us_bench.h"
#include "tests/bench/temp_dir.h"
#include "tools/usvoice/writer.h"

namespace {

namespace us = kvx::usvoice;

// Writes each description into a folder and loads the descriptor and the phone table back,
// comparing the unit type and the phone count with the description.
TEST(UsVoice, CheckedInDescriptionsWriteTheirFiles) {
  for (const char* file : {"us_diphone.txt", "us_crypto.txt", "us_polyphone.txt"}) {
    const us::Description d = us_test::description(file);
    // A new folder for each description, so that files left by one cannot satisfy the existence
    // checks of the next.
    kvx::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(us::write_voice(d, dir.path().string(), &error)) << file << ": " << error;
    const us::VoiceFiles f = us::voice_files(d);
    for (const std::string& name : {f.descriptor, f.phones, f.rules, f.access})
      EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << file << " " << name;
    // 25 is the fewest phones write_voice accepts; the TooFewPhones case below shows the refusal.
    EXPECT_GE(d.phones.size(), 25u);
    // The descriptor is read by the engine's own loader.
    us_test::LoaderEngine engine;
    SycStad* desc = engine.load(dicophon_load_descriptor, dir.file(f.descriptor));
    ASSERT_NE(desc, nullptr) << engine.messages();
    // The load gives a handle, and SycStaticDataAddr turns it into the address at which the
    // structure can be read.
    const auto* read = static_cast<const DicophonDesc*>(SycStaticDataAddr(engine.get(), SYC_STAD_EXEC, desc->handle));
    EXPECT_EQ(read->unit_type, static_cast<int>(d.type)) << file;
    SycStad* phones = engine.load(dicophon_load_phones, dir.file(f.phones));
    ASSERT_NE(phones, nullptr) << engine.messages();
    const auto* table = static_cast<const DicophonPhones*>(SycStaticDataAddr(engine.get(), SYC_STAD_EXEC, phones->handle));
    EXPECT_EQ(table->count, static_cast<int>(d.phones.size()));
  }
}

TEST(UsVoice, PolyphoneDescriptionsReadTheSameBothWays) {
  // The writer puts each recording's phone list from position 0, the phone
  // index as table index: the selection's reader finds the recording's
  // phones, positions and prosody codes.
  const us::Description d = us_test::description("us_polyphone.txt");
  kvx::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(us::write_voice(d, dir.path().string(), &error)) << error;
  const std::string sgm = us_test::read_file(dir.file(us::voice_files(d).segmentation[0]));
  // data only points into sgm, so sgm has to stay alive and unchanged while the descriptions below
  // read from it.
  const SgmData data{reinterpret_cast<const uint8_t*>(sgm.data()), sgm.size()};
  // The first recording lies at offset 0.
  const us::Recording& r = d.recordings.front();
  const SgmDescription desc(data, 0);
  ASSERT_TRUE(desc.valid());
  // The span is the index of the last phoneme, one less than their number: 5 phonemes give span 4
  // and positions 0 to 4.
  const int span = static_cast<int>(r.phonemes.size()) - 1;
  ASSERT_EQ(desc.span(), span) << r.name;
  EXPECT_EQ(desc.phone_count(), span + 1);
  // An index just outside 0 to span, on either side, gives 255 instead of a phone.
  EXPECT_EQ(desc.phone(-1), 255);
  EXPECT_EQ(desc.phone(span + 1), 255);
  EXPECT_EQ(desc.boundary(), r.boundary);
  for (int k = 0; k <= span; ++k) {
    const us::RecordedPhoneme& ph = r.phonemes[static_cast<size_t>(k)];
    EXPECT_EQ(desc.phone(k), ph.phone) << r.name << " " << k;
    SgmDescription::Position p;
    ASSERT_TRUE(desc.position(k, &p));
    EXPECT_EQ(p.syllable_begin, ph.syllable_begin);
    EXPECT_EQ(p.word_end, ph.word_end);
    const uint8_t* codes = nullptr;
    // Prosody codes belong to a pair of neighbours, k and k + 1, so the last phoneme has none:
    // with span 4 they exist for k from 0 to 3.
    if (k < span) {
      ASSERT_TRUE(desc.prosody(k, &codes));
      // The entry joins both sides of the pair: codes[0] is code[3] of phoneme k, codes[5] is
      // code[2] of the phoneme after it.
      EXPECT_EQ(codes[0], ph.code[3]);
      EXPECT_EQ(codes[5], r.phonemes[static_cast<size_t>(k) + 1].code[2]);
    } else {
      EXPECT_FALSE(desc.prosody(k, &codes));
    }
  }
  // A description cut short reads as absent where it is cut.
  const SgmDescription cut(SgmData{data.data, 20}, 0);
  // The bytes are the same and only the stated size is 20, so a reader that ignored the size would
  // still find the boundary here.
  EXPECT_EQ(cut.boundary(), -1);
  // An offset equal to the size is one past the last byte, the first offset at which no
  // description can start.
  EXPECT_FALSE(SgmDescription(data, static_cast<int32_t>(sgm.size())).valid());
}

// Refusals come in two stages: parse_description rejects texts it cannot read, and write_voice
// rejects descriptions that were read but cannot make a voice.
TEST(UsVoice, RefusedDescriptions) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  // The polyphone case takes in the whole phone list so that it gets past the limit of 25 phones
  // and fails on its unit instead.
  const std::string phones = "include " + std::string(KVX_USVOICE_DIR) + "/phones.txt\n";
  const Case cases[] = {
      {"UnknownStatement", "dictionary x\nfoo bar\n", "description:2: cannot read 'foo' here"},
      {"UnknownType", "type TRIPHONE\n", "unknown unit type 'TRIPHONE'"},
      {"UnknownPhone", "phone a VO LI\ndiphone a zz\n", "unknown phone 'zz'"},
      {"LongLabel", "phone abc VO LI\n", "a phone label has one or two characters"},
      {"UnknownPhoneType", "phone a XX LI\n", "unknown phone type 'XX'"},
      {"UnknownPhoneClass", "phone a VO XX\n", "unknown phone class 'XX'"},
      {"PhoneTwice", "phone a VO LI\nphone a CO PS\n", "phone 'a' given twice"},
      {"OpenBlock", "dictionary x\nrules\nUNITES\n", "the description ends inside a block"},
  };
  for (const Case& c : cases) {
    us::Description d;
    std::string error;
    EXPECT_FALSE(us::parse_description(c.text, ".", &d, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // Descriptions that parse but cannot make a voice.
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } unwritable[] = {
      {"TooFewPhones", "dictionary x\nphone sl AU LO\nphone pa AU HI\nphone a VO LI\n", "3 phones (25 to 256)"},
      {"UnitOutsideItsRecording",
       "dictionary x\ntype POLYPHONE\n" + phones + "recording r\nph a 1 128 1 1 128 1\nph e 1 128 1 1 128 1\nunit 0 2\nend\n",
       "has a unit from 0 to 2"},
  };
  // Parsing has to succeed here, so that the refusal is known to come from write_voice. In the
  // second case the recording has two phonemes, at positions 0 and 1, so a unit from 0 to 2
  // reaches past its end.
  for (const auto& c : unwritable) {
    us::Description d;
    std::string error;
    ASSERT_TRUE(us::parse_description(c.text, ".", &d, &error)) << c.name << ": " << error;
    kvx::test::TempDir dir;
    const bool written = us::write_voice(d, dir.path().string(), &error);
    EXPECT_FALSE(written) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // Without a pause phone of class 10 no voice is written.
  us::Description d = us_test::description("us_diphone.txt");
  // This relies on phone 1 being the description's only phone of class 10. If another phone had
  // that class, taking it from this one would not bring the refusal expected below.
  d.phones[1].phone_class = 9;
  kvx::test::TempDir dir;
  std::string error;
  EXPECT_FALSE(us::write_voice(d, dir.path().string(), &error));
  EXPECT_NE(error.find("class 10"), std::string::npos) << error;
}

}  // namespace
