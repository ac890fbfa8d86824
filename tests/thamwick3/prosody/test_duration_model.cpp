// Duration model files: the loader's sections and messages, the lookups, and
// the two authored models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/thamwick3/prosody/model_engine.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_model.h"

namespace {

using protest::ModelEngine;

// The order gives the location numbers used by weight_at: "Cso" is 0 and "N", the thirteenth, is
// 12.
const std::string LOCATIONS = "Cso cSo csO No nO Cl cL Clo cLo clO Cs cS N";

// Builds a complete weights section: the number of positions, then for each its name, its location
// names and one row per domain. A row starts with the domain number, followed by 13 weights. In
// the final position column c, counted from 0, holds c + 1 for domain 0 and -(c + 1) for domain 1,
// so a weight tells which column it came from. Only the final position's location names can be
// replaced.
std::string weights_section(const std::string& final_locations = LOCATIONS) {
  return ":start duration_weights\n2\nfinal\n" + final_locations +
         "\n0 1 2 3 4 5 6 7 8 9 10 11 12 13\n1 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 -12 -13\n"
         "non-final\n" + LOCATIONS + "\n0 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n"
         "1 0 0 0 0 0 0 0 0 0 0 0 0 0\n:end\n";
}

// A tree of three levels. The number after "parameter{n}" is the count of models in the level, and
// "[" opens a level below the model just read. So "onset" has a level keyed by the second name,
// with "t" in it, while "coda" has none.
const std::string EXAMPLE_STATS =
    ":start duration_phone\nparameter{0}1\n(null) 80.0 30.0\n[\nparameter{0}2\ncoda 70.0 25.0\n"
    "onset 75.0 20.0\n[\nparameter{1}1\nt 60.0 15.0\n]\n]\n:end\n";

TEST(DurationModel, LookupsBackOffToTheLastModelFound) {
  ModelEngine e;
  ASSERT_TRUE(e.load_text("# a comment line\n" + weights_section() + "# between sections\n" + EXAMPLE_STATS))
      << e.messages();
  const struct {
    std::vector<const char*> names;
    double mean;
  } cases[] = {
      {{"onset", "t"}, 60.0},  {{"onset", "k"}, 75.0}, {{"coda", "t"}, 70.0},
      {{"nucleus", "t"}, 80.0},  // first key not found: the root model
  };
  // For onset and k the search reaches "onset" (75) and finds no "k" below it, so 75 stays. For
  // coda and t it ends at 70, as "coda" has no level below.
  for (const auto& c : cases) EXPECT_EQ(e.lookup(c.names).first, c.mean) << c.names[0];
  EXPECT_EQ(e.lookup({"onset", "t"}).second, 15.0);
  // The level below "onset" needs a second name, so a single name is an error here and not a
  // reason to back off.
  EXPECT_EQ(e.lookup({"onset"}).first, -1);
  EXPECT_TRUE(e.said("too few parameter names passed"));
  EXPECT_EQ(e.lookup({}).first, -1);
  EXPECT_TRUE(e.said("how many (> 32 or < 1) parameter names passed"));
  // One name above the limit of 32.
  EXPECT_EQ(e.lookup(std::vector<const char*>(33, "onset")).first, -1);
}

TEST(DurationModel, EveryNameOfABigLevelIsFoundAndOnlyItself) {
  // Many names filling the level's index, names that are prefixes of others
  // and keys that differ from a name by a byte or by their length.
  std::vector<std::string> names;
  // Eight stems with five tails give 40 distinct names.
  for (const std::string stem : {"a", "aa", "aaa", "ab", "b", "ba", "zz", "z"}) {
    for (const char* tail : {"", "1", "2", "=", "|"}) names.push_back(stem + tail);
  }
  // The loader reports models that are out of order, so the names are written in byte order.
  std::sort(names.begin(), names.end());
  // The level's size is 41, the 40 names and the unnamed model that comes first.
  std::string stats = ":start duration_phone\nparameter{0}1\n(null) 999 9\n[\nparameter{0}" +
                      std::to_string(names.size() + 1) + "\n(null) 5 5\n";
  // Each name's mean is its place in the sorted list plus one, so a hit on a neighbouring name
  // shows up as a wrong mean.
  for (size_t i = 0; i < names.size(); ++i) stats += names[i] + " " + std::to_string(i + 1) + " 1\n";
  stats += "]\n:end\n";
  ModelEngine e;
  ASSERT_TRUE(e.load_text(weights_section() + stats)) << e.messages();
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(e.lookup({names[i].c_str()}).first, static_cast<double>(i + 1)) << names[i];
  }
  // No match, not even the unnamed model: the lookup stays at the root.
  for (const char* key : {"", "aaaa", "a3", "c", "zzz", "(null)", "A"}) EXPECT_EQ(e.lookup({key}).first, 999.0) << key;
}

TEST(DurationModel, WeightsAreStoredUnderTheirOwnLocation) {
  // The weights must follow the location names in the file, not the column numbers. Stored by
  // column, location 12 would hold 13 instead of 1.
  ModelEngine e;
  // The final position names its locations backwards.
  const std::string backwards = "N cS Cs clO cLo Clo cL Cl nO No csO cSo Cso";
  ASSERT_TRUE(e.load_text(weights_section(backwards) + EXAMPLE_STATS)) << e.messages();
  EXPECT_EQ(e.weight_at(0, 12, 0), 1.0);   // "N", first column
  EXPECT_EQ(e.weight_at(0, 0, 0), 13.0);   // "Cso", last column
  EXPECT_EQ(e.weight_at(0, 0, 1), -13.0);
  EXPECT_EQ(e.weight_at(1, 5, 0), 0.5);
  EXPECT_EQ(e.weight_at(2, 0, 0), 0.0);    // outside the table
}

TEST(DurationModel, ModelsOutOfOrderStillLoad) {
  ModelEngine e;
  // Four lines fit a level of size 3 because the second "zz" takes the place of the first and does
  // not count as a new model.
  const std::string stats =
      ":start duration_phone\nparameter{0}3\nzz 3 1\n(null) 9 1\naa 1 1\nzz 4 2\n]\n:end\n";
  // Three models: "zz" given twice replaces its values.
  ASSERT_TRUE(e.load_text(weights_section() + stats)) << e.messages();
  EXPECT_TRUE(e.said("repeated model"));
  EXPECT_TRUE(e.said("models not in correct order"));
  ModelEngine f;
  // The same disorder one level down, where the lookups can tell whether the names are still
  // found.
  const std::string sorted_late =
      ":start duration_phone\nparameter{0}1\n(null) 50 5\n[\nparameter{0}3\nzz 3 1\n(null) 9 1\naa 1 1\n]\n]\n:end\n";
  ASSERT_TRUE(f.load_text(weights_section() + sorted_late)) << f.messages();
  EXPECT_TRUE(f.said("models not in correct order"));
  EXPECT_EQ(f.lookup({"aa"}).first, 1.0);
  EXPECT_EQ(f.lookup({"zz"}).first, 3.0);
  // "b" is not in the lower level, so the result is the root's 50 and not the 9 of that level's
  // unnamed model.
  EXPECT_EQ(f.lookup({"b"}).first, 50.0);
}

// Each text breaks one rule of the format, and the message is checked as well as the failure,
// since a file may also be refused for another reason. Many texts stop right after the fault, so
// the expected message has to come before any complaint about missing sections.
TEST(DurationModel, BadFilesDoNotLoad) {
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"no weights", EXAMPLE_STATS, "section \"duration_weights\" missing"},
      {"no statistics", weights_section(), "section \"duration_phone\" missing"},
      {"a stray word", "hello\n" + weights_section(), "bad format \"hello\""},
      {"an unknown section", ":start duration_pitch\n:end\n", "bad format \"duration_pitch\""},
      {"three positions", ":start duration_weights\n3\n", "number of positions mismatch"},
      {"twelve locations", ":start duration_weights\n2\nfinal\nCso cSo csO No nO Cl cL Clo cLo clO Cs cS N N\n",
       "number of locations mismatch"},
      {"a domain out of place", ":start duration_weights\n2\nfinal\n" + LOCATIONS + "\n1 1 1 1 1 1 1 1 1 1 1 1 1 1\n",
       "bad format (1 != 0)"},
      {"an unreadable domain", ":start duration_weights\n2\nfinal\n" + LOCATIONS + "\nx\n", "domain value incorrect"},
      {"a short row", ":start duration_weights\n2\nfinal\n" + LOCATIONS + "\n0 1 2\n", "weight unreadable"},
      {"no end", ":start duration_weights\n2\nfinal\n", "unexpected end of file"},
      {"a model before its level", ":start duration_phone\nt 1 1\n", "bad format \"t 1 1\""},
      {"too many models", ":start duration_phone\nparameter{0}1\na 1 1\nb 1 1\n", "specified model size insufficient"},
      {"no end line", weights_section() + ":start duration_phone\nparameter{0}1\na 1 1\n]\n",
       "unexpected end of file"},
      {"an empty statistics section", ":start duration_phone\n]\n:end\n", "incompatible model size"},
      {"an unclosed sub-level", weights_section() + ":start duration_phone\nparameter{0}1\na 1 1\n[\n:end\n",
       "bad format \":end\""},
      {"a long name", ":start duration_phone\nparameter{0}1\n" + std::string(1100, 'x') + " 1 1\n", "bad format"},
  };
  for (const auto& c : cases) {
    // A fresh engine for each case, so that a message from an earlier one cannot satisfy the
    // check.
    ModelEngine e;
    EXPECT_FALSE(e.load_text(c.text)) << c.name;
    EXPECT_TRUE(e.said(c.message)) << c.name << ": " << e.messages();
  }
}

TEST(DurationModel, UnknownPositionsAndLocationsAreSkipped) {
  ModelEngine e;
  // "Q" stands where "N" belongs, in the last column of the final position.
  std::string text = weights_section("Cso cSo csO No nO Cl cL Clo cLo clO Cs cS Q");
  // Renames the second position in the finished text; its rows stay well formed and still have to
  // be read past.
  text.replace(text.find("non-final"), 9, "middle");
  // The rows of an unknown position are read and dropped; an unknown
  // location's column is skipped.
  ASSERT_TRUE(e.load_text(text + EXAMPLE_STATS)) << e.messages();
  EXPECT_TRUE(e.said("unknown location 'Q'"));
  EXPECT_TRUE(e.said("unknown position 'middle'"));
  EXPECT_EQ(e.weight_at(0, 0, 0), 1.0);
  // The file has 13 in the skipped column, but "N" was never named, so its weight stays 0.
  EXPECT_EQ(e.weight_at(0, 12, 0), 0.0);
  // The dropped row had 0.5 here; the non-final position gets nothing from "middle".
  EXPECT_EQ(e.weight_at(1, 0, 0), 0.0);
}

// Checks the built model files themselves: which phones they cover, the range of their values and
// how some of them compare.
TEST(DurationModel, AuthoredModelsCoverEveryPhone) {
  for (const char* dialect : {"british", "american"}) {
    ModelEngine e;
    ASSERT_TRUE(e.load(std::string(KVX_BINARY_DIR) + "/synth/english/data/" + dialect + "_duration.mdl"))
        << dialect << ": " << e.messages();
    // "none" is used as a name no model has, so the lookup backs off to the root.
    const auto root = e.lookup({"none", "none"});
    kvx::test::TestEngine labels;
    for (int i = 0; i < PRO_PHONE_COUNT; ++i) {
      const char* phone = mrpa_phone_label(i);
      if (phone_class(i) == PRO_CLASS_PAUSE) continue;
      const char* kinds[] = {"open", "long", "short", "onset", "coda"};
      bool found = false;
      for (const char* kind : kinds) {
        const auto own = e.lookup({kind, phone});
        // With "none" as the phone the lookup stops at the kind's own model, the value a phone
        // without an entry would get.
        const auto level = e.lookup({kind, "none"});
        // A difference in mean or deviation shows that the phone has its own model under this
        // kind. One such kind is enough, as a phone need not occur in all five.
        if (own != level) found = true;
        EXPECT_TRUE(own.first > 20 && own.first < 250 && own.second > 0) << dialect << " " << kind << " " << phone;
      }
      EXPECT_TRUE(found) << dialect << " " << phone;
    }
    // Open syllables lengthen a vowel; strong and final syllables lengthen
    // their nucleus, final ones more.
    EXPECT_GT(e.lookup({"open", "ii"}).first, e.lookup({"short", "ii"}).first);
    // If "open" were missing as a first name, this lookup would back off to the root and the two
    // means would be equal.
    EXPECT_NE(root.first, e.lookup({"open", "none"}).first);
    // Position 0 is final and 1 non-final. The final weight may equal the non-final one in domain
    // 0 but must be above zero in both domains.
    for (int location = 0; location < PRO_LOCATIONS; ++location) {
      EXPECT_GT(e.weight_at(0, location, 0), 0) << location;
      EXPECT_GE(e.weight_at(0, location, 0), e.weight_at(1, location, 0)) << location;
      EXPECT_GT(e.weight_at(0, location, 1), 0) << location;
    }
    // A file can load and still draw complaints, as the out-of-order models do, so the messages
    // are searched too.
    EXPECT_EQ(e.messages().find("ATTENTION"), std::string::npos) << e.messages();
  }
}

}  // namespace
