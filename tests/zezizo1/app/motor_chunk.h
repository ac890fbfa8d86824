// A chunk of phones for the motor tests: input labels with their records,
// the work array the motors rewrite, and what came out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/zezizo1/app/rule_fixture.h"

namespace app_test {

// A 48-byte phoneme record: label, first and second value, and points
// {position, first-value change, second-value change}.
struct PointSpec {
  int position;
  int first_change;
  int second_change;
};
PhoBlock make_record(const char* label, int first, int second, std::initializer_list<PointSpec> points);

class MotorChunk {
 public:
  // One phone per blank-separated label; each gets a record with first
  // value 100 and two points of position 10.
  MotorChunk(RuleFixture& rules, const std::string& labels);

  PhonemeWork& work(int i) { return *m_inputs[static_cast<size_t>(i)]; }
  std::vector<ChunkPhone>& array() { return m_array; }
  // Runs the external pass when the table has external phones, then the
  // dictionary pass, as the matcher does; the last motor result.
  int run();
  // The labels of the work array (dictionary phones), blank-separated.
  std::string labels() const;

 private:
  RuleFixture& m_rules;
  std::vector<PhoBlock> m_payloads;
  std::vector<std::unique_ptr<PhonemeWork>> m_inputs;
  std::vector<ChunkPhone> m_array;
};

}  // namespace app_test
