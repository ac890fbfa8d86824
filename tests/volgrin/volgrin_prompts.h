// The recorded corpus's prompts against its automatic phone labels: each
// prompt of festvox-ru's voice folder (etc/txt.done.data; a "+" before a
// vowel, the corpus's stress mark, becomes the module's "<" after it)
// through rppr and volgrin, its codes mapped onto the corpus's phones
// through rus16's label table (tools/festvox/ru_phones.csv) and, for the
// codes without a phone, the stand-ins of demo/rustxt16.rgl; compared with
// the phones of lab/NAME.lab (pauses left out on both sides). Printed by
// volgrin_accuracy --corpus, without a goal: the labels are automatic.
#pragma once

#include <string>

namespace volgrin_test {

// The corpus's stress marks as the module's: "+" before a vowel goes after
// it (UTF-8).
std::string module_stress_marks(const std::string& prompt);

// Prints the phone error over every prompt, the prompts said exactly, and
// the most frequent substitutions; false with the reason when the corpus
// or the tables cannot be read.
bool compare_prompts(const std::string& resources, const std::string& voice_dir, std::string* error);

}  // namespace volgrin_test
