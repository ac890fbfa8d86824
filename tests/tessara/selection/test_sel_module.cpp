// The selection module through the engine: buffers and flush points, the
// consumed parameter items, voices (announcements, shared records, voices
// loaded on demand, the fallback when a voice cannot be used), interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::joined;
using us_test::Options;
using us_test::Result;
using us_test::run;
using us_test::starting;
using us_test::Voice;

std::string phonemes(int count, const char* names = "a e") {
  std::string s;
  for (int k = 0; k < count; ++k) s += std::string("PHO ") + (k % 2 ? names[2] : names[0]) + " 100 : 40 0 0 : 40 0 0\n";
  return s;
}

size_t index_of(const Result& r, const std::string& line, size_t from = 0) {
  const auto it = std::find(r.items.begin() + static_cast<std::ptrdiff_t>(from), r.items.end(), line);
  return static_cast<size_t>(it - r.items.begin());
}

// The log after the engine started executing.
std::string exec_log(const Result& r) {
  const size_t at = r.log.find("EXECUTION");
  return at == std::string::npos ? "" : r.log.substr(at);
}

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

const Voice kDiphone{"v1", "us_diphone.txt"};

TEST(SelModule, The250thPhonemeOpensTheNextBuffer) {
  const Result r = run({kDiphone}, phonemes(260) + "SIL 100\n");
  ASSERT_TRUE(r.started) << r.log;
  // Announcement, 249 phonemes and their 248 units, the module's own
  // SYC_SIL 0, then the 250th phoneme.
  const size_t sil = index_of(r, "SYC_SIL 0 ms");
  EXPECT_EQ(sil, 2u + 249u + 248u) << joined(r.items);
  ASSERT_LT(sil + 1, r.items.size());
  EXPECT_EQ(r.items[sil + 1].rfind("SYC_PHO e", 0), 0u) << r.items[sil + 1];
  EXPECT_EQ(starting(r, "SYC_UAC_ID").size(), 248u + 10u);
  EXPECT_EQ(r.items[r.items.size() - 2], "SYC_SIL 100 ms");
}

TEST(SelModule, GroupMarkFollowsTheUnitsOfThePhonemesBeforeIt) {
  const Result r = run({kDiphone}, phonemes(3) + "SGM 40 1\nSGM 10 2\n" + phonemes(2) + "SIL 10\n");
  const size_t mark = index_of(r, "SYC_SGM GRS # 1");
  ASSERT_LT(mark, r.items.size()) << joined(r.items);
  EXPECT_EQ(count(joined(r.items), "GRS # 1"), 1u);
  // Three phonemes and their two units before it; the small mark stays in
  // place among the next phonemes.
  EXPECT_EQ(mark, 2u + 3u + 2u) << joined(r.items);
  EXPECT_EQ(r.items[mark + 1].rfind("SYC_SGM", 0), 0u) << joined(r.items);
}

TEST(SelModule, ASinglePhonemeBetweenPausesPassesInOrder) {
  const Result r = run({kDiphone}, "SIL 10\n" + phonemes(1) + "SIL 20\n");
  EXPECT_EQ(joined(std::vector<std::string>(r.items.begin() + 2, r.items.end())),
            joined({"SYC_SIL 10 ms", "SYC_PHO a  [100,0]  40 [100,0]  40 [100,0]", "SYC_SIL 20 ms", "SYC_FIN STREAM"}));
}

TEST(SelModule, ParameterItemsAreConsumed) {
  std::string cost = "COST";
  for (int k = 0; k < 51; ++k) cost += " 1";
  const Result r = run({kDiphone}, "PRESEL 3\nSELECT 20\n" + cost + "\n" + phonemes(2) + "SIL 5\n");
  for (const std::string& item : r.items) {
    EXPECT_EQ(item.find("SYC_PRE"), std::string::npos) << item;
    EXPECT_EQ(item.find("SYC_SELECT"), std::string::npos) << item;
    EXPECT_EQ(item.find("SYC_COST"), std::string::npos) << item;
  }
  EXPECT_EQ(starting(r, "SYC_UAC_ID").size(), 1u);
}

TEST(SelModule, ShortCostPayloadIsIgnoredWithAWarning) {
  const Result r = run({kDiphone}, "COST 1 2 3\n" + phonemes(2) + "SIL 5\n");
  EXPECT_NE(r.log.find("\tATTENTION      \tSYC_COST_FCT de 3 octets ignore (51 attendus)\n"), std::string::npos) << r.log;
  EXPECT_TRUE(starting(r, "SYC_COST").empty());
}

TEST(SelModule, EndStatusPassesOnAfterTheUnits) {
  // The end of the stream closes the buffer: its units, then the end with
  // the status it came with.
  const Result r = run({kDiphone}, phonemes(2));
  ASSERT_EQ(r.items.size(), 2u + 3u + 1u) << joined(r.items);
  EXPECT_EQ(r.items[3].rfind("SYC_UAC_ID", 0), 0u);
  EXPECT_EQ(r.items.back(), "SYC_FIN STREAM");
}

TEST(SelModule, VoiceChangeAnnouncesTheVoiceAndItsUnits) {
  const Result r = run({kDiphone, Voice{"v2", "us_polyphone.txt"}},
                       phonemes(2) + "VOX v2\n" + phonemes(2) + "VOX v2\nSIL 5\n");
  // At open: the module's own announcement. On the change: the incoming
  // SYC_VOX, after the units selected before it, then the announcement.
  // Selecting the current voice again writes nothing more.
  EXPECT_EQ(r.items[0], "SYC_VOX v1");
  EXPECT_EQ(r.items[1], "SYC_C_UAC UAC diphones ou crypto-polyphones");
  const size_t vox = index_of(r, "SYC_VOX v2");
  EXPECT_EQ(vox, 2u + 3u);
  EXPECT_EQ(r.items[vox + 1], "SYC_VOX v2");
  EXPECT_EQ(r.items[vox + 2], "SYC_C_UAC UAC polyphones");
  EXPECT_EQ(starting(r, "SYC_VOX v2").size(), 3u) << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_UAC_ID2").size(), 1u);
}

TEST(SelModule, VoicesOfOneDescriptorShareTheirFilesButNotTheirRulesOrParameters) {
  // v2 names the same dictionary with its own rule file and a pre-selection
  // threshold of 1 in its coding field; "-" fields keep the defaults.
  Voice poly{"v1", "us_polyphone.txt"};
  Voice twin{"v2", "us_polyphone.txt", "HNM.-.1.-.-.-", "twin.rgl"};
  Options o;
  o.prepare = [](const kvx::test::TempDir& dir) { dir.write("twin.rgl", "UNITES\n"); };
  const std::string script = "PHO sl 0 : 40 0 0 : 40 0 0\nPHO b 100 : 40 0 0 : 40 0 0\n"
                             "PHO o 100 : 40 0 0 : 40 0 0\nPHO n 100 : 40 0 0 : 40 0 0\nPHO Z 100 : 40 0 0 : 40 0 0\nSIL 5\n";
  const Result r = run({poly, twin}, script + "VOX v2\n" + script, o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_EQ(count(r.log, "\tstructure d'acces\t"), 1u) << r.log;
  EXPECT_EQ(count(r.log, "Chargement de\t\t" + r.folder + "/us_poly.acc\n"), 1u) << r.log;
  EXPECT_EQ(count(r.log, "regles de concat."), 2u);
  EXPECT_NE(r.log.find("twin.rgl"), std::string::npos);
  const std::vector<std::string> units = starting(r, "SYC_UAC_ID2");
  ASSERT_EQ(units.size(), 7u) << joined(r.items);
  // v1: diphones only; v2 pre-selects "b o n" (1 - 3).
  EXPECT_EQ(units[1].substr(units[1].rfind('/')), "/ 1 - 2");
  EXPECT_EQ(units[5].substr(units[5].rfind('/')), "/ 1 - 3") << joined(units);
}

TEST(SelModule, AVoiceChangeRestoresTheVoicesOwnParameters) {
  const Voice a{"v1", "us_polyphone.txt"};
  const Voice b{"v2", "us_polyphone.txt"};
  const std::string script =
      "PHO sl 0 : 40 0 0 : 40 0 0\nPHO b 100 : 40 0 0 : 40 0 0\nPHO o 100 : 40 0 0 : 40 0 0\nPHO n 100 : 40 0 0 : 40 0 0\nSIL 5\n";
  const Result r = run({a, b}, "PRESEL 1\n" + script + "VOX v2\n" + script);
  const std::vector<std::string> units = starting(r, "SYC_UAC_ID2");
  ASSERT_EQ(units.size(), 5u) << joined(r.items);
  EXPECT_EQ(units[1].substr(units[1].rfind('/')), "/ 1 - 3");  // pre-selected
  EXPECT_EQ(units[3].substr(units[3].rfind('/')), "/ 1 - 2");  // back to the default 0
}

TEST(SelModule, VoiceDeclaredThreeLoadsWhenSelected) {
  const Voice b{"v2", "us_crypto.txt"};
  Options o;
  o.vox = "v1 ; v2";
  const Result idle = run({kDiphone, b}, phonemes(2) + "SIL 5\n", o);
  ASSERT_TRUE(idle.started) << idle.log;
  EXPECT_NE(idle.log.find("\ttable d'acces\t\t" + idle.folder + "/us_cry.axm"), std::string::npos) << idle.log;
  EXPECT_EQ(idle.log.find("Chargement de\t\t" + idle.folder + "/us_cry.axm"), std::string::npos) << idle.log;

  const Result used = run({kDiphone, b}, "VOX v2\n" + phonemes(2) + "SIL 5\n", o);
  EXPECT_NE(exec_log(used).find("Chargement de\t\t" + used.folder + "/us_cry.axm"), std::string::npos) << used.log;
  EXPECT_EQ(starting(used, "SYC_VOX v2").size(), 2u) << joined(used.items);
}

TEST(SelModule, UnreadableVoiceFallsBackToTheCurrentOne) {
  Options o;
  o.vox = "v1 ; v2";
  o.prepare = [](const kvx::test::TempDir& dir) {
    std::filesystem::resize_file(dir.file("us_cry.axm"), 10);
  };
  const Result r = run({kDiphone, Voice{"v2", "us_crypto.txt"}}, "VOX v2\n" + phonemes(2) + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_NE(r.log.find("Construction de la structure d'acces pour la voix 2 impossible"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("\tINTERVENTION   \timpossible d'utiliser la voix #2 (v2)\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("\tINTERVENTION   \ton conserve la voix courante, voix #1 (v1)\n"), std::string::npos) << r.log;
  // The SYC_VOX passes; the phonemes get units of the voice kept.
  EXPECT_EQ(starting(r, "SYC_VOX").size(), 2u) << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_UAC_ID").size(), 1u);
}

TEST(SelModule, OpenFailsOnAVoiceThatCannotBeLoaded) {
  Options o;
  o.prepare = [](const kvx::test::TempDir& dir) { std::filesystem::remove(dir.file("us_di.axm")); };
  const Result r = run({kDiphone}, phonemes(2), o);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.log.find("Impossible de localiser la table d'acces us_di.axm, descripteur "), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("Acces impossible a la voix #1 (v1), module selection.\n"), std::string::npos) << r.log;
}

TEST(SelModule, UndeclaredVoicePassesEverythingThrough) {
  Options o;
  o.vox = "v1";
  const Result r = run({kDiphone, Voice{"v2", "us_diphone.txt", "HNM", "-", "other"}}, "VOX v2\n" + phonemes(2) + "SIL 5\n", o);
  EXPECT_TRUE(starting(r, "SYC_UAC").empty()) << joined(r.items);
  EXPECT_EQ(starting(r, "SYC_PHO").size(), 2u);
}

TEST(SelModule, InterruptsClearAndReset) {
  Options o;
  o.interrupt_after = 2;
  o.interrupt_code = SYC_INT_RESET;
  o.interrupt_voice = -1;
  o.vox = "v1 v2";
  const Result r = run({kDiphone, Voice{"v2", "us_crypto.txt"}}, "VOX v2\n" + phonemes(3) + "SIL 5\n", o);
  EXPECT_EQ(r.interrupt_voice, 0);  // the standard voice
  EXPECT_EQ(r.interrupt_result, 1);
  // The voice reset clears the buffer and announces the standard voice.
  EXPECT_EQ(starting(r, "SYC_VOX v1").size(), 2u) << joined(r.items);
}

TEST(SelModule, VoicesFoundInTheFolderOfItsOptions) {
  // The voice's files moved to a folder that only -S names.
  Options o;
  o.prm = "-S {dir}/voices";
  o.prepare = [](const kvx::test::TempDir& dir) {
    std::filesystem::create_directory(dir.file("voices"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.is_regular_file()) std::filesystem::rename(entry.path(), dir.file("voices/" + entry.path().filename().string()));
  };
  const Result r = run({kDiphone}, phonemes(2) + "SIL 5\n", o);
  ASSERT_TRUE(r.started) << r.log;
  EXPECT_NE(r.log.find("\tdescript. de dicophone\t" + r.folder + "/voices/us_di.dsc"), std::string::npos) << r.log;
  EXPECT_EQ(starting(r, "SYC_UAC_ID").size(), 1u);
}

}  // namespace
