// The demo's texts on their way to the diphone back end: the front half of
// a demo voice's channel in one engine instance (the demo's voice table,
// the text fed as one text item, predoc reading its \proso blocks, or a
// language engine reading it, appr matching the phonemes on the voice's
// dictionary, and a recorder keeping the text form of every item they
// write), and readers of \proso texts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tools/voicekit/voice.h"

namespace kvx::festvox::test {

struct ChainRun {
  bool started = false;
  std::vector<std::string> items;   // text forms, in order
  std::string log;                  // the engine's messages
};

// The bytes of a file ("" when it cannot be read).
std::string file_text(const std::string& path);

// Runs text on voice through the modules (the front of the voice's demo
// channel, up to appr); dir holds a copy of the demo's voix.dsc, the
// voice's files under voices/<voice> and its rule file, if any.
ChainRun run_demo_chain(const kvx::test::TempDir& dir, const std::string& voice, const std::string& text,
                        const std::string& modules = "predoc appr");

// Runs a text of \proso blocks through predoc and appr on a voice of no
// language (which reads the names as they are) with the demo's rule file
// of text_voice and the voice files under dir/voices/<voice>; dir's voice
// table is the demo's with that voice, "names", added.
ChainRun run_names_chain(const kvx::test::TempDir& dir, const std::string& text_voice, const std::string& voice,
                         const std::string& text);

// The phones appr writes, silences aside, for the phone names in one
// \proso block (each 100 ms at 90 Hz, between pauses), through
// run_names_chain. An external name the rule file leaves unconverted fails
// the test.
std::vector<std::string> names_matched(const kvx::test::TempDir& dir, const std::string& text_voice,
                                       const std::string& voice, const std::vector<std::string>& names);

// A phone appr wrote: its label, its start pitch and its segments, each a
// length and the pitch at its end.
struct WrittenPhone {
  std::string label;
  int start = 0;
  std::vector<std::pair<int, int>> segments;
  int length() const;
  int end() const;  // the pitch at its end
};

// The SYC_PHO items among a run's item texts ("SYC_PHO UI [100,0] 30 [
// 95,0]": the start pitch and second value, then length, pitch and second
// value a segment), silences aside.
std::vector<WrittenPhone> written_phones(const std::vector<std::string>& items);

// The phone codes of the \proso blocks of a text, in order: each label as
// \proso turns it into a code of the language (the label itself for a
// language without an inventory), without a one-letter code's blank.
std::vector<std::string> proso_codes(const std::string& text, int language);

// The milliseconds the \proso blocks of a text ask for: their pauses and
// their phones' segments ("label F 0 d F 0 ...").
int proso_ms(const std::string& text);

// The diphones of a matched run (item text lines, as sycrun or the
// recorder writes them) that the voice answered with its fallback unit,
// the unit of its silence-silence cell: the pairs of phones it lacks, as
// "a-b", once per time they were asked. The fallback's offset is the one
// the run gives a silence after a silence (each sentence's end), else the
// head of the signal, where the writer lays the generated voices'
// silence out.
std::vector<std::string> fallback_diphones(const std::string& items);

// Checks a run against the codes of its text and the voice's dictionary (a
// plain one of one part, as the writer lays it out: unit u is record u + 1
// of its segmentation file): no syntax error; the phones appr wrote, its
// silences aside, are those codes; and at every phone but the last of a
// stretch between pauses begins the very unit of the diphone of that phone
// and the next (no fallback onto another unit).
void expect_matched(const ChainRun& run, const std::vector<std::string>& codes, const voicekit::Dictionary& d);

}  // namespace kvx::festvox::test
