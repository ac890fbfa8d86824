// The phoneme and unit motors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zezizo1/app/motor_chunk.h"
#include "zezizo1/app/motoruni.h"

namespace {

using app_test::make_record;
using app_test::MotorChunk;
using app_test::RuleFixture;

// Compiles short rule texts, runs the phoneme motor or the unit motor on a few phones, and
// compares what comes out: labels, prosody records, return values and messages. The phoneme cases
// go from a rule text through a rule fixture to a chunk, whose works are read back after the run.
// The prosody arithmetic is also called directly, on one factor or one record, so that rounding,
// saturation and zero divisors are pinned without a rule text. Rules have to be compiled before a
// chunk is built on the fixture.
struct MotorCase {
  const char* name;
  const char* rules;
  const char* input;
  const char* output;   // labels after the motor; null when it fails
  const char* message;  // a message the run must give, or ""
};

// Row names become test names through the generator below, so they must be unique and made of
// letters, digits or underscores. Labels in the input and output columns are separated by one
// blank. Phone zero is printed as "_", which is why an external phone that no rule rewrote shows
// up that way.
std::vector<MotorCase> motor_cases() {
  // The right context is tested at the phone after the first focus phone, whatever the length of
  // the focus. With "a + b < b > := x" on "a b c", the focus starts at 0 and the context is tested
  // at 1, where b stands, so the result is "x c". With "< c >" the same place still holds b, and
  // the chunk stays "a b c".
  return {
      {"ReplaceEach", "PHONEMES a := b ;", "a a", "b b", ""},
      {"TwoIntoOne", "PHONEMES a + a := c ;", "a a", "c", ""},
      {"OneIntoTwo", "PHONEMES a := b + c ;", "a", "b c", ""},
      {"KeepAndAdd", "PHONEMES a := _ + c ;", "a e", "a c e", ""},
      {"FirstExtraMayNotBeKept", "PHONEMES a := c + _ ;", "a", nullptr, ""},
      {"LeftContextNotAtStart", "PHONEMES < x > a := b ;", "a x a", "a x b", ""},
      {"RightContextAfterFirstPhone", "PHONEMES a < x > := b ;", "a e a x", "a e b x", ""},
      {"RightContextAtSecondFocusPhone", "PHONEMES a + b < b > := x ;", "a b c", "x c", ""},
      {"RightContextFailsAfterFocus", "PHONEMES a + b < c > := x ;", "a b c", "a b c", ""},
      {"GroupFocus", "GROUPES V { a e }\nPHONEMES V := o ;", "a b e", "o b o", ""},
      {"AlternativeFocus", "PHONEMES a || e := o ;", "e a", "o o", ""},
      {"UnknownLabelDeletes", "PHONEMES a := zz ;", "a e", "e", ""},
      {"EmptyBodyDeletes", "PHONEMES a + e := ;", "b a e b", "b b", ""},
      {"EverythingDeleted", "PHONEMES TOUT := ;", "a e", "", ""},
      {"FirstMatchingRuleWins", "PHONEMES a := b ;\na := c ;", "a", "b", ""},
      {"VariableCopiesRecord", "PHONEMES a $1 + e $2 := $2 + $1 ;", "a e", "e a", ""},
      {"UnboundVariableKeepsPhone", "PHONEMES a $1 || e $2 := $2 ;", "a", "a", "Pb d'instanciation de variable."},
      {"ExternalConverted", "EXTERNE_PHONEMES A1\nPHONEMES A1 := a + e ;", "b A1", "b a e", ""},
      {"ExternalLeftIsPhoneZero", "EXTERNE_PHONEMES A1\nPHONEMES e := a ;", "A1 e", "_ a",
       "Le phoneme externe suivant 12 n'a pas ete transforme"},
      {"UnknownInputIsPhoneZero", "", "b ?? b", "b _ b", "Le phoneme externe suivant -1"},
      {"DictionaryPassStopsAtFirstMatch", "PHONEMES a := e ;\nTOUT := o ;", "a", "e", ""},
      // In the external pass a dictionary phone's matches are not final:
      // the last rule decides, then the dictionary pass runs.
      {"LastRuleDecidesOutOfClass", "EXTERNE_PHONEMES A1\nPHONEMES a := e ;\nTOUT := o ;", "a", "o", ""},
  };
}

class PhonemeMotor : public ::testing::TestWithParam<MotorCase> {};

// The rules are compiled into a fixture local to the test, so no rule base or message passes from
// one row to the next.
TEST_P(PhonemeMotor, Rewrites) {
  const MotorCase& c = GetParam();
  RuleFixture f;
  ASSERT_EQ(f.compile(c.rules), 0) << f.messages();
  MotorChunk chunk(f, c.input);
  const int last = chunk.run();
  // A null output stands for a failed run, so the labels are not looked at: a null pointer could
  // not be compared with a string.
  if (c.output == nullptr) {
    EXPECT_EQ(last, PHO_MOTOR_FAILED);
  } else {
    EXPECT_EQ(chunk.labels(), c.output) << f.messages();
    // The motor returns the index of the last phone, not a count. The size is cast before the
    // subtraction, so an emptied chunk gives -1 instead of a wrapped unsigned value.
    EXPECT_EQ(last, static_cast<int>(chunk.array().size()) - 1);
  }
  // An empty message column means that nothing is checked, not that the run was silent.
  if (c.message[0] != '\0') {
    EXPECT_TRUE(f.said(c.message)) << f.messages();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhonemeMotor, ::testing::ValuesIn(motor_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// One input phone becomes two, so the run must return 1. The steps written after b belong to b
// alone: c starts from the record as it was matched.
TEST(PhonemeMotorRecords, ExtraPhoneCopiesTheMatchedRecordAndChains) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a := b ( [150, _] 20 [_, _] ) + c ;"), 0) << f.messages();
  MotorChunk chunk(f, "a");
  ASSERT_EQ(chunk.run(), 1);
  PhonemeWork& a = chunk.work(0);
  // Stops the test here, since the lines below dereference the chained work.
  ASSERT_NE(a.next, nullptr);
  // The array points at the work that the first phone's chain owns, so that work lives as long as
  // its predecessor does.
  EXPECT_EQ(chunk.array()[1].work, a.next.get());
  EXPECT_TRUE(a.owned && a.next->owned);
  EXPECT_EQ(a.record.first(), 150);
  EXPECT_EQ(a.record.position(0), 20);
  EXPECT_EQ(a.next->record.first(), 100);  // the input record, untouched by b's steps
  EXPECT_EQ(a.next->record.points(), 2);
}

TEST(PhonemeMotorRecords, VariableKeepsTheRecordUnchanged) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a $1 := $1 ;"), 0);
  MotorChunk chunk(f, "a");
  ASSERT_EQ(chunk.run(), 0);
  EXPECT_EQ(chunk.labels(), "a");
  // The work is marked as owned even though the variable left its values as they were.
  EXPECT_TRUE(chunk.work(0).owned);
  EXPECT_EQ(chunk.work(0).record.first(), 100);
  EXPECT_EQ(chunk.work(0).record.points(), 2);
}

// The first step acts on the start value and each later step on one point. A single step therefore
// leaves no point, although the input record had two.
TEST(PhonemeMotorRecords, FirstStepSetsStartValueAndDropsUncoveredPoints) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a := b ( [120, _] ) ;"), 0);
  MotorChunk chunk(f, "a");
  ASSERT_EQ(chunk.run(), 0);
  const PhoView& r = chunk.work(0).record;
  EXPECT_EQ(r.first(), 120);
  EXPECT_EQ(r.second(), 0);
  EXPECT_EQ(r.points(), 0);
}

TEST(PhonemeMotorRecords, BareVariableCopiesTheProsody) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a + e $2 := b ($2) + _ ;"), 0);
  MotorChunk chunk(f, "a e");
  PhoBlock e = make_record("e", 300, 7, {{30, 5, 1}});
  // The view refers to the block and does not hold its bytes, so e must stay alive until the run
  // and the checks are over.
  chunk.work(1).record = pho_view(e);
  ASSERT_EQ(chunk.run(), 1);
  const PhoView& r = chunk.work(0).record;
  // The label is still that of the matched phone a, padded to two characters: only the prosody
  // comes from e.
  EXPECT_EQ(std::string(r.label(), 2), "a ");
  EXPECT_EQ(r.first(), 300);
  EXPECT_EQ(r.second(), 7);
  ASSERT_EQ(r.points(), 1);
  EXPECT_EQ(r.position(0), 30);
  EXPECT_EQ(r.first_change(0), 5);
}

TEST(PhonemeMotorRecords, VariableFactorTakesTheBoundValueAtTheStepPoint) {
  RuleFixture f;
  // A number written after a variable's operator is not used. In "$2 + 5" the bound value replaces
  // the 5: e's pitch at its first point is 200 + 10 = 210, added to the 100 of a it gives 310,
  // stored as a change of 110 from the new start value 200.
  ASSERT_EQ(f.compile("PHONEMES a + e $2 := b ( [$2, _] $2 [$2 + 5, _] ) + _ ;"), 0);
  MotorChunk chunk(f, "a e");
  PhoBlock e = make_record("e", 200, 0, {{40, 10, 0}});
  chunk.work(1).record = pho_view(e);
  ASSERT_EQ(chunk.run(), 1);
  const PhoView& r = chunk.work(0).record;
  EXPECT_EQ(r.first(), 200);                 // "=" with e's start value
  ASSERT_EQ(r.points(), 1);
  EXPECT_EQ(r.position(0), 40);              // e's first point position
  EXPECT_EQ(r.first() + r.first_change(0), 200 + 100 + 10);  // "+" keeps its operator: 100 + e's 210
}

// ---------------------------------------------------------------------------
// Factors and overflows.

struct FactorCase {
  const char* name;
  ProsodyOp op;
  int16_t value;
  int16_t expected;
  // Set when the divisor comes out as zero; the value is then expected back unchanged.
  bool by_zero;
};

// The percentage is taken of the current value: "+ 10 %" on 200 adds 10 * 200 / 100 = 20.
// Fractions are dropped, not rounded: 5 + 10.9 gives 15 and 51 / 2 gives 25. A result too large
// for 16 bits keeps its low bits, so 1000 * 1000 = 1000000 comes back as 16960.
TEST(ProsodyFactors, Table) {
  const FactorCase cases[] = {
      {"Set", {'=', 120.0f, false}, 7, 120, false},
      {"SetPercentDividesFirst", {'=', 150.0f, true}, 80, 80, false},  // (150 / 100) * 80
      {"AddPercent", {'+', 10.0f, true}, 200, 220, false},
      {"SubtractPercent", {'-', 10.0f, true}, 200, 180, false},
      {"Add", {'+', 10.9f, false}, 5, 15, false},
      {"Times", {'*', 2.0f, false}, 50, 100, false},
      {"TimesPercentIsLiteral", {'*', 10.0f, true}, 50, 250, false},  // 50 * (10 * 50 / 100)
      {"Divide", {'/', 2.0f, false}, 51, 25, false},
      {"DividePercent", {'/', 50.0f, true}, 100, 2, false},  // 100 / (50 * 100 / 100)
      {"DivideByZero", {'/', 0.0f, false}, 99, 99, true},
      {"DividePercentByZero", {'/', 1.0f, true}, 50, 50, true},  // 1 * 50 / 100 == 0
      {"Keep", {'_', 3.0f, false}, 42, 42, false},
      {"SixteenBits", {'*', 1000.0f, false}, 1000, static_cast<int16_t>(1000000 & 0xFFFF), false},
  };
  for (const FactorCase& c : cases) {
    // Reset for each row, so that a zero divisor met earlier cannot satisfy a later one.
    bool by_zero = false;
    EXPECT_EQ(prosody_factor_apply(c.op, c.value, &by_zero), c.expected) << c.name;
    EXPECT_EQ(by_zero, c.by_zero) << c.name;
  }
}

TEST(ProsodyApply, PositionAndPitchOverflowsAreSaturatedAndReported) {
  RuleFixture f;
  ASSERT_EQ(f.compile(""), 0);
  PhoBlock block = make_record("a", 100, 0, {{200, 0, 0}, {10, 0, 0}});
  // Each step holds three factors in the order position, first pitch, second pitch. The step at
  // index 0 is for the start value, the next two for the points.
  const ResolvedStep steps[] = {
      {{{'_', 0, false}, {'_', 0, false}, {'_', 0, false}}},
      {{{'+', 100.0f, false}, {'+', 200.0f, false}, {'+', 5.0f, false}}},
      {{{'_', 0, false}, {'_', 0, false}, {'_', 0, false}}},
  };
  prosody_apply(f.env(), pho_view(block), steps, 3);
  const PhoView r = pho_view(block);
  // 200 + 100 = 300 does not fit the unsigned byte of a position and stops at 255.
  EXPECT_EQ(r.position(0), 255);
  // The pitch asked for is 100 + 200 = 300, a change of 200 from the start value, which the signed
  // byte holds as 127 at most. The next change is taken from the requested 300, giving -200 and so
  // -128; taken from the saturated 227 it would have been -127.
  EXPECT_EQ(r.first_change(0), 127);
  EXPECT_EQ(r.second_change(0), 5);
  EXPECT_EQ(r.first_change(1), -128);  // back from 300 to 100
  EXPECT_TRUE(f.said("pb de debordement de duree d'un segment de [a ] dans fichier:zezizo1/app/motorpho"));
  EXPECT_TRUE(f.said("pb de debordement de difference de pitch sur un segment de [a ]"));
}

// The step would set the start value to 300, but with no points in the record even that value
// stays at 100.
TEST(ProsodyApply, RecordWithoutPointsIsLeftAlone) {
  RuleFixture f;
  ASSERT_EQ(f.compile(""), 0);
  PhoBlock block = make_record("a", 100, 0, {});
  const ResolvedStep step = {{{'=', 0, false}, {'=', 300.0f, false}, {'_', 0, false}}};
  prosody_apply(f.env(), pho_view(block), &step, 1);
  EXPECT_EQ(pho_view(block).first(), 100);
}

// The compiler accepts a zero divisor; the message comes from the run, which still succeeds and
// keeps the start value.
TEST(ProsodyApply, DivisionByZeroIsReported) {
  RuleFixture f;
  ASSERT_EQ(f.compile("PHONEMES a := b ( [/0, _] ) ;"), 0) << f.messages();
  MotorChunk chunk(f, "a");
  ASSERT_EQ(chunk.run(), 0);
  EXPECT_EQ(chunk.work(0).record.first(), 100);
  EXPECT_TRUE(f.said("division par zero")) << f.messages();
}

// ---------------------------------------------------------------------------
// Unit motor.

struct UnitCase {
  const char* name;
  const char* rules;
  const char* from[2];
  // A null entry expects -1, the value left where the rule's label names no phone.
  const char* to[2];
};

// Rules are tried in order, each on what the earlier ones left: a b becomes c b, which the second
// rule turns into d d. A body with fewer than two items compiles but rewrites nothing.
TEST(UnitMotor, Table) {
  const UnitCase cases[] = {
      {"KeepSecond", "UNITES a + b := c + $2 ;", {"a", "b"}, {"c", "b"}},
      {"NoMatch", "UNITES a + b := c + $2 ;", {"b", "a"}, {"b", "a"}},
      {"LaterRulesSeeTheRewrite", "UNITES a + b := c + $2 ;\nc + b := d + d ;", {"a", "b"}, {"d", "d"}},
      {"ShortBodyIsSkipped", "UNITES a + b := c ;", {"a", "b"}, {"a", "b"}},
      {"GroupFocus", "GROUPES V { a e }\nUNITES V + V := $1 + x ;", {"e", "a"}, {"e", "x"}},
      {"UnknownLabelGivesNoPhone", "UNITES a + b := $1 + zz ;", {"a", "b"}, {"a", nullptr}},
  };
  for (const UnitCase& c : cases) {
    RuleFixture f;
    ASSERT_EQ(f.compile(c.rules), 0) << c.name << f.messages();
    std::vector<UnitRequest> requests(2);
    requests[0].count = 2;
    requests[0].phones[0] = f.phone(c.from[0]);
    requests[0].phones[1] = f.phone(c.from[1]);
    // This request contains the pair a b that several rules look for, which shows that requests of
    // three phones are passed over.
    requests[1].count = 3;
    requests[1].phones[0] = f.phone("a");
    requests[1].phones[1] = f.phone("b");
    requests[1].phones[2] = f.phone("a");
    std::vector<UnitRequest> results;
    // The return value is 1 even in the row where no rule matches, so it does not tell whether
    // anything was rewritten.
    ASSERT_EQ(unit_motor(f.env(), requests, &results), 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].phones[0], f.phone(c.to[0])) << c.name;
    EXPECT_EQ(results[0].phones[1], c.to[1] != nullptr ? f.phone(c.to[1]) : -1) << c.name;
    EXPECT_EQ(results[1].phones[1], f.phone("b")) << c.name;  // three phones: untouched
  }
}

}  // namespace
