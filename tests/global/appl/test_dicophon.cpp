// Unit-dictionary descriptors of every form and their phone lists.
#include <gtest/gtest.h>

#include <string>

#include "dict_test_engine.h"
#include "global/appl/dicophon.h"
#include "global/syc/sycdata_images.h"

namespace {

using dict_test::Engine;
using dict_test::fixture;
using dict_test::TempDir;

// Outcome of one load. The result is 1 on success, and only then may the data behind the record be
// read.
struct Loaded {
  int result = 0;
  SycStad* stad = nullptr;
};

Loaded load(Engine& e, SycStadLoader loader, const std::string& path) {
  Loaded l;
  // The 0 is the loader's extra argument. The result goes back through the pointer, so success and
  // record arrive together.
  l.stad = e.load(loader, path, 0, &l.result);
  return l;
}

// n phone lines.
std::string phone_lines(int n) {
  std::string s;
  // Each line has a label, a type, a class and a number, such as "p2 CO PS 12" for 12. The labels
  // repeat after ten lines, which the loader accepts, and the weight as fifth word is left out.
  for (int i = 0; i < n; ++i) s += "p" + std::to_string(i % 10) + " CO PS " + std::to_string(i) + "\n";
  return s;
}

// In this form the HNM parts go to the hnm tables and the v94 segment names, and the plain
// seg_names table stays empty. Index 2 is checked because it is the last of the three pairs.
TEST(Descriptor, OctoberHnmWithThreePairs) {
  Engine e;
  ASSERT_TRUE(e.ready());
  Loaded l = load(e, dicophon_load_descriptor, fixture("v94_hnm.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  EXPECT_EQ(d->language, DICOPHON_FRENCH);
  EXPECT_EQ(d->sex, 1);
  EXPECT_EQ(d->pitch_min, 70);
  EXPECT_EQ(d->pitch_med, 120);
  EXPECT_EQ(d->pitch_max, 1000);
  EXPECT_EQ(d->speed, 100);
  EXPECT_EQ(d->energy, 1);
  EXPECT_EQ(d->unit_type, DICOPHON_DIPHONE);
  EXPECT_EQ(d->compressed, 0);
  EXPECT_EQ(d->sample_rate, 16000);
  EXPECT_EQ(d->coding, DICOPHON_HNM);
  EXPECT_EQ(d->sample_bytes, 2);
  EXPECT_EQ(d->sample_bits, 16);
  EXPECT_EQ(d->byte_order, 1);
  EXPECT_EQ(d->one_a, 1);
  EXPECT_EQ(d->one_b, 1);
  EXPECT_STREQ(d->name_a, "voice.rgl");
  EXPECT_STREQ(d->name_c, "voice_c.dat");
  EXPECT_STREQ(d->name_d, "voice_d.dat");
  // This form has no line for this name, so it stays empty.
  EXPECT_STREQ(d->name_b, "");
  EXPECT_STREQ(d->hnm_table_name, "voice.tab");
  EXPECT_EQ(d->part_count, 3);
  EXPECT_STREQ(d->hnm_seg_names_v94[2], "part3.seg");
  EXPECT_STREQ(d->hnm_signal_names[2], "part3.hnm");
  EXPECT_STREQ(d->seg_names[0], "");
  EXPECT_FALSE(e.said("incorrect"));  // a maximum pitch of 1000 is accepted
}

// No part count is written in this form: the pairs are read until the PHONEMES line. The
// descriptor and the phone list may share one file, and each loader takes its own half of it.
TEST(Descriptor, SeptemberPairsEndAtPhonemes) {
  Engine e;
  Loaded l = load(e, dicophon_load_descriptor, fixture("v92_pairs.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  EXPECT_EQ(d->language, DICOPHON_ENGLISH);
  EXPECT_EQ(d->sex, 0);
  EXPECT_EQ(d->unit_type, DICOPHON_CRYPTO);
  EXPECT_STREQ(d->name_b, "voice_b.dat");
  EXPECT_STREQ(d->crypto_name, "voice.cry");  // after the names in this form
  // Counted from the pairs read, not taken from a number in the file.
  EXPECT_EQ(d->part_count, 1);
  EXPECT_STREQ(d->seg_names[0], "seg1.seg");
  EXPECT_STREQ(d->signal_names[0], "sig1.ana");
  EXPECT_EQ(d->energy, 2);
  // 1001 only warns.
  EXPECT_TRUE(e.said("incorrect maximum pitch : 1001\n"));

  Engine phones;  // an access record of its own
  Loaded p = load(phones, dicophon_load_phones, fixture("v92_pairs.dsc"));
  ASSERT_EQ(p.result, 1) << phones.messages();
  EXPECT_EQ(phones.data<DicophonPhones>(p.stad)->count, 25);
}

// A voice coded in frames mixes the tables: its segment name goes to seg_names_v94 but its signal
// name to signal_names, and it has one extra file name of its own.
TEST(Descriptor, AprilFramesOfAPolyphoneVoice) {
  Engine e;
  Loaded l = load(e, dicophon_load_descriptor, fixture("v92_avril_trame.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  EXPECT_EQ(d->language, DICOPHON_RUSSIAN);
  EXPECT_EQ(d->sex, 0);
  EXPECT_EQ(d->unit_type, DICOPHON_POLYPHONE);
  EXPECT_EQ(d->coding, DICOPHON_FRAMES);
  EXPECT_EQ(d->part_count, 1);
  EXPECT_STREQ(d->seg_names_v94[0], "frames.seg");
  EXPECT_STREQ(d->signal_names[0], "frames.ana");
  EXPECT_STREQ(d->frame_extra_name, "frames.xtra");
  EXPECT_STREQ(d->name_b, "voice_b.dat");
}

// The file gives the names a and b two times, and the second reading replaces the first, hence
// second_a and second_b.
TEST(Descriptor, MarchReadsNamesTwice) {
  Engine e;
  Loaded l = load(e, dicophon_load_descriptor, fixture("v93_mars.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  EXPECT_EQ(d->language, DICOPHON_ITALIAN);
  EXPECT_EQ(d->coding, DICOPHON_MULAW);
  // Mu-law takes one byte per sample, where the linear and HNM forms with 16 bits take two.
  EXPECT_EQ(d->sample_bytes, 1);
  EXPECT_STREQ(d->crypto_name, "mars.cry");
  EXPECT_STREQ(d->name_a, "second_a.rgl");
  EXPECT_STREQ(d->name_b, "second_b.dat");
  EXPECT_EQ(d->part_count, 1);
}

// Without a version line the fields come in another order, with the coding before the compression.
// The same file then serves the phone loader, which has to find the phone list behind the
// descriptor fields.
TEST(Descriptor, UnversionedCryptoFindsItsPhones) {
  Engine e;
  Loaded l = load(e, dicophon_load_descriptor, fixture("crypto_plain.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  EXPECT_EQ(d->language, DICOPHON_FRENCH);
  EXPECT_EQ(d->sex, 1);
  EXPECT_EQ(d->unit_type, DICOPHON_CRYPTO);
  EXPECT_STREQ(d->crypto_name, "voice.cry");
  EXPECT_EQ(d->coding, DICOPHON_ALAW);
  EXPECT_EQ(d->compressed, 1);
  EXPECT_STREQ(d->name_a, "voice.rgl");
  EXPECT_EQ(d->pitch_min, 80);
  EXPECT_EQ(d->pitch_max, 300);
  EXPECT_EQ(d->pitch_med, 120);
  EXPECT_STREQ(d->name_b, "voice_b.dat");
  // Two parts are given, and checking the second pair shows that segment and signal names were not
  // shifted against each other.
  EXPECT_EQ(d->part_count, 2);
  EXPECT_STREQ(d->seg_names[1], "two.seg");
  EXPECT_STREQ(d->signal_names[1], "two.ana");
  EXPECT_EQ(d->speed, 100);
  EXPECT_EQ(d->energy, 1);

  Engine phones;
  Loaded p = load(phones, dicophon_load_phones, fixture("crypto_plain.dsc"));
  ASSERT_EQ(p.result, 1) << phones.messages();
  const DicophonPhones* t = phones.data<DicophonPhones>(p.stad);
  ASSERT_EQ(t->count, 25);
  EXPECT_EQ(t->zero, 0u);
  // A label is exactly two characters, filled with a blank, so "#" is kept as "# ". The length is
  // given here because no terminator may be relied on.
  EXPECT_EQ(std::string(t->labels[0], 2), "# ");
  EXPECT_EQ(std::string(t->labels[6], 2), "an");
  EXPECT_EQ(t->type[0], PHONE_TYPE_OTHER);
  EXPECT_EQ(t->type[1], PHONE_TYPE_VOWEL);
  EXPECT_EQ(t->type[7], PHONE_TYPE_CONSONANT);
  EXPECT_EQ(t->phone_class[1], 2);   // PV
  EXPECT_EQ(t->phone_class[21], 6);  // LI
  EXPECT_EQ(t->phone_class[24], 9);  // unknown class word
  EXPECT_EQ(t->number[24], 24);
  EXPECT_FLOAT_EQ(t->weight[1], 12.5f);
  EXPECT_FLOAT_EQ(t->weight[2], 10.0f);  // default
  EXPECT_FLOAT_EQ(t->max_weight, 30.25f);
}

TEST(Descriptor, MoreThanFivePartsStayInTheTables) {
  Engine e;
  Loaded l = load(e, dicophon_load_descriptor, fixture("plain_seven_parts.dsc"));
  ASSERT_EQ(l.result, 1) << e.messages();
  const DicophonDesc* d = e.data<DicophonDesc>(l.stad);
  // Seven parts are more than the tables hold. The loader reports it, keeps the first five and
  // still succeeds, unlike the versioned form, where a sixth pair is fatal.
  EXPECT_TRUE(e.said(",incorrect number of audio parts : 7\n"));
  EXPECT_EQ(d->part_count, 5);
  EXPECT_STREQ(d->seg_names[4], "p5.seg");
  EXPECT_STREQ(d->signal_names[4], "p5.ana");
  EXPECT_STREQ(d->hnm_seg_names[0], "");  // nothing spilled into the next table

  Engine phones;
  // The descriptor loader accepts this file but the phone loader refuses it, so the two results
  // have to be handled separately.
  EXPECT_EQ(load(phones, dicophon_load_phones, fixture("plain_seven_parts.dsc")).result, 0);
  EXPECT_TRUE(phones.said("Search for phone definition file in "));
  // 7 is taken for the crypto-polyphone line, so the next line is read as
  // the part count.
  EXPECT_TRUE(phones.said(" , incorrect number of parts : voice_b.dat\n"));
}

TEST(Descriptor, FatalTexts) {
  // The eight lines shared by most versioned cases: version, language, sex, lowest, middle and
  // highest pitch, speed and energy. The next line read is the unit type, so a case goes wrong at
  // the first bad line it adds.
  const std::string head = "version Octobre 94\nfr\nhomme\n70\n120\n300\n100\n1\n";
  // Each message is a format whose %s stands for the path, and its uneven blanks are part of the
  // expected text. The unversioned form has narrower choices: it refuses POLYPHONE as unit and HNM
  // as coding, which versioned files may use. "odd pair" leaves s1 without its signal file, and
  // "six pairs" goes one over the limit of five.
  const struct {
    const char* name;
    std::string content;
    const char* message;
  } cases[] = {
      {"empty", "", "The dictionary descriptor  %s is empty\n"},
      {"comment only", "// nothing\n\n", "The dictionary descriptor  %s is empty\n"},
      {"language v", "version Mars 93\nklingon\n", "Dictionary descriptor  %s ,unknown language: klingon\n"},
      {"language", "ru\n", "dictionary descriptor  %s , unknown language : ru\n"},
      {"sex", "fr\nrobot\n", "Dictionary descriptor  %s , incorrect sexe identification : robot\n"},
      {"sex v", "version Mars 93\nfr\nrobot\n", "Dictionary descriptor %s, incorrect sexe identification: robot\n"},
      {"unit v", head + "QUADRIPHONE\n", " dictionary descriptor  %s , incorrect type of phonetic unit : QUADRIPHONE\n"},
      {"unit", "fr\nhomme\nPOLYPHONE\n", "dictionary descriptor  %s , incorrect type of acoustic unit: POLYPHONE\n"},
      {"compression", head + "DIPHONE\nzipped\n", "dictionary descriptor  %s , incorrect compression code :zipped\n"},
      {"coding", head + "DIPHONE\ncompresse\n16000\nmp3\n",
       "dictionary descriptor  %s , incorrect signal coding identification : mp3\n"},
      {"coding plain", "fr\nhomme\nDIPHONE\nHNM\n", "dictionary descriptor  %s , incorrect coding : HNM\n"},
      {"compression plain", "fr\nhomme\nDIPHONE\nlineaire\nyes\n",
       "dictionary descriptor  %s ,incorrect compression: yes\n"},
      {"byte order", head + "DIPHONE\ncompresse\n16000\nlineaire\nMOTOROLA\n",
       "dictionary descriptor  %s , incorrect byte order identification : MOTOROLA\n"},
      {"incomplete", head + "DIPHONE\n", "The dictionary descriptor  %s is incomplete\n"},
      {"no pairs", head + "DIPHONE\ncompresse\n16000\nlineaire\nINTEL\na\nc\nd\nPHONEMES\n",
       "The dictionary descriptor  %s is incorrect, definitions of .seg and .ana\n"},
      {"odd pair", head + "DIPHONE\ncompresse\n16000\nhnm\nINTEL\na\nc\nd\nt\ns1\nPHONEMES\n",
       "The dictionary descriptor  %s is incorrect, definitions of .seg and .hnm\n"},
      {"six pairs",
       head + "DIPHONE\ncompresse\n16000\nlineaire\nINTEL\na\nc\nd\n1\n1\n2\n2\n3\n3\n4\n4\n5\n5\n6\n6\n",
       "The dictionary descriptor  %s is incorrect, definitions of .seg and .ana\n"},
  };
  for (const auto& c : cases) {
    Engine e;
    // The directory is made anew for each case, so the path is known only at run time and the
    // expected text is built from it.
    TempDir dir;
    const std::string path = dir.write("voice.dsc", c.content);
    Loaded l = load(e, dicophon_load_descriptor, path);
    EXPECT_EQ(l.result, 0) << c.name;
    char expected[512];
    std::snprintf(expected, sizeof expected, c.message, path.c_str());
    // The case name and all that the engine said are printed on failure, since many cases share
    // this line.
    EXPECT_TRUE(e.said(expected)) << c.name << ": " << e.messages();
  }
}

TEST(Descriptor, MissingFile) {
  Engine e;
  int result = 1;
  // Uses the two steps directly: first a record is obtained for the name, then the loader fills
  // it. The first step succeeds even though the file does not exist; the second one finds that
  // out.
  SycStad* stad = SycGetStad(e.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, "/nonexistent/voice.dsc", nullptr);
  ASSERT_NE(stad, nullptr);
  result = SycLoadStad(dicophon_load_descriptor, e.get(), SYC_STAD_EXEC, stad, 0);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(e.said("Impossible to open dictionary descriptor /nonexistent/voice.dsc\n"));
  EXPECT_EQ(stad->state, SYC_STAD_FAILED);
}

// A list needs 25 to 256 phones, both ends included. The cases sit on each bound and one step
// outside it: 24 and 257 fail with different messages, 25 and 256 load.
TEST(PhoneList, CountLimits) {
  const std::string head = "version Octobre 94\nPHONEMES\n";
  const struct {
    int phones;
    int result;
    const char* message;
  } cases[] = {
      {24, 0, "incorrect number of phonemes in %s : 24\n"},
      {25, 1, nullptr},
      {256, 1, nullptr},
      {257, 0, "Too much phones in %s : 257 (max = 256)\n"},
  };
  for (const auto& c : cases) {
    // A new engine for each case keeps messages of an earlier case from satisfying the check.
    Engine e;
    TempDir dir;
    const std::string path = dir.write("voice.pho", head + phone_lines(c.phones));
    Loaded l = load(e, dicophon_load_phones, path);
    EXPECT_EQ(l.result, c.result) << c.phones;
    // Accepted cases have no message, so the null pointer must not reach snprintf.
    if (c.result == 1) {
      EXPECT_EQ(e.data<DicophonPhones>(l.stad)->count, c.phones);
    } else {
      char expected[512];
      std::snprintf(expected, sizeof expected, c.message, path.c_str());
      EXPECT_TRUE(e.said(expected)) << e.messages();
    }
  }
}

TEST(PhoneList, BadFiles) {
  // "short line" has three words where a phone needs at least four: "a VO PV" lacks the number
  // that "p0 CO PS 0" has. "no phonemes" has a version line but never reaches PHONEMES.
  const struct {
    const char* name;
    std::string content;
    const char* message;
  } cases[] = {
      {"empty", "", "phone definition file  %s is empty\n"},
      {"no phonemes", "version Octobre 94\nfr\n", "No phone definition file in %s \n"},
      {"short line", "version Octobre 94\nPHONEMES\na VO PV\n", "incorrect definition line phonemes in %s : a VO PV\n"},
  };
  for (const auto& c : cases) {
    Engine e;
    TempDir dir;
    const std::string path = dir.write("voice.pho", c.content);
    EXPECT_EQ(load(e, dicophon_load_phones, path).result, 0) << c.name;
    char expected[512];
    std::snprintf(expected, sizeof expected, c.message, path.c_str());
    EXPECT_TRUE(e.said(expected)) << c.name << ": " << e.messages();
  }
}

TEST(PhoneList, LongWordsDoNotOverflow) {
  Engine e;
  TempDir dir;
  // The line comes to 150 + 1 + 150 + 9 = 310 characters, so it is the length of the words that is
  // tested and not the limit on lines.
  const std::string word(150, 'x');  // a line stays within 320 characters
  const std::string path =
      dir.write("voice.pho", "version Octobre 94\nPHONEMES\n" + word + " " + word + " VO 1 2.0\n" + phone_lines(24));
  Loaded l = load(e, dicophon_load_phones, path);
  ASSERT_EQ(l.result, 1) << e.messages();
  // Of 150 characters only the first two are kept as the label.
  EXPECT_EQ(std::string(e.data<DicophonPhones>(l.stad)->labels[0], 2), "xx");
}

// Engines of one process map one copy of a phone list; a list changed on
// disk is read anew, and an engine on the old copy keeps it.
TEST(PhoneList, EnginesOfTheProcessShareOneTable) {
  TempDir dir;
  const std::string head = "version Octobre 94\nPHONEMES\n";
  // 30 and later 31 phones are both within the limits, so the count tells which version of the
  // file an engine sees.
  const std::string path = dir.write("voice.pho", head + phone_lines(30));
  // Earlier tests' unused images go first (they would go when a new file
  // takes their inode): the count is this test's.
  kvx::stad_image_keep_limits(kvx::stad_image_keep_limits({0, 0}));
  // Start value for the checks below, which count only the images added from here on.
  const size_t images = kvx::stad_image_count();
  Engine first;
  Engine second;
  Loaded a = load(first, dicophon_load_phones, path);
  Loaded b = load(second, dicophon_load_phones, path);
  ASSERT_EQ(a.result, 1) << first.messages();
  ASSERT_EQ(b.result, 1) << second.messages();
  EXPECT_EQ(kvx::stad_image_users(path.c_str()), 2);
  EXPECT_EQ(kvx::stad_image_count(), images + 1);
  EXPECT_EQ(second.data<DicophonPhones>(b.stad)->count, 30);

  // The same path gets a longer list, so the image made from the old file no longer matches.
  dir.write("voice.pho", head + phone_lines(31));
  Engine third;
  Loaded c = load(third, dicophon_load_phones, path);
  ASSERT_EQ(c.result, 1) << third.messages();
  EXPECT_EQ(third.data<DicophonPhones>(c.stad)->count, 31);
  // Read after the third load: the first engine's table must not change under it when the file
  // does.
  EXPECT_EQ(first.data<DicophonPhones>(a.stad)->count, 30);
  EXPECT_EQ(kvx::stad_image_count(), images + 2);
}

TEST(PhoneIndex, Lookups) {
  // All labels start as zero bytes, so the one after the fourth is empty. The search with a count
  // of 0 depends on that to find its end.
  DicophonPhones t{};
  const char* labels[] = {"a ", "an", "b ", "ch"};
  for (int i = 0; i < 4; ++i) {
    t.labels[i][0] = labels[i][0];
    t.labels[i][1] = labels[i][1];
  }
  t.count = 4;
  EXPECT_EQ(phone_index("a", &t), 0);
  EXPECT_EQ(phone_index("an", &t), 1);
  EXPECT_EQ(phone_index("ch", &t), 3);
  // A name of one letter is compared as letter and blank, so "c" does not match "ch", while "a"
  // matches "a ".
  EXPECT_EQ(phone_index("c", &t), -1);
  // An empty name gives -1, the same as an unknown one.
  EXPECT_EQ(phone_index("", &t), -1);
  t.count = 0;  // searched up to the first empty label
  EXPECT_EQ(phone_index("b", &t), 2);
  EXPECT_EQ(phone_index("zz", &t), -1);
}

}  // namespace
