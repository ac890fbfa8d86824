// The unit-selection bench: synthetic voices written by the usvoice writer
// into a temporary folder, and an engine instance whose SYN set runs
// some of pro2pro, selection and hnm between a feeder, which writes
// scripted items, and a recorder, which keeps the text form of every item
// written (and, when asked, the items themselves).
//
// Scripts are text, one item a line ("#" begins a comment):
//   PHO name A [B] [: d dA dB]...   SYC_PHO with its points (B 0 when left out)
//   SIL ms | FLUSH | NIP | STRESS v | NOP
//   VOX voice                       SYC_VOX of a voice named in the table
//   SGM unit value                  SYC_SGM of (unit << 16) | value
//   HLP key=value ...               SYC_YYY_HLP (word synchro punct eos tag
//                                   xsc bracket comment, proso ucase uctag);
//                                   "_" in a value stands for a blank
//   ML a b text                     SYC_MULTI_LAYER with flag bytes A and B
//                                   (hexadecimal) and a text (may be empty)
//   WORD text [proso] [tag]         a word record of SYC_MULTI_LAYER
//   PRESEL v | SELECT v             SYC_PRE_SELECT, SYC_SELECT
//   COST b b b ...                  SYC_COST_FCT with these payload bytes
//   ITEM kind value                 any item without payload
//   UAC n part pos...               SYC_UAC_ID (phonemes, part, record positions)
//   UAC2 first last part pos        SYC_UAC_ID2
//   CTRL w0 w1 ...                  SYC_CTRL_HNM of these u16 words
//   PARAM code value                SYC_PARAM of (code << 16) | value
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/bench/temp_dir.h"
#include "tools/usvoice/description.h"

namespace us_test {

// A voice of the table, written from a checked-in description.
struct Voice {
  Voice(std::string voice, std::string file, std::string coding_field = "HNM", std::string rule_field = "-",
        std::string dictionary_name = "")
      : name(std::move(voice)), description(std::move(file)), coding(std::move(coding_field)),
        rules(std::move(rule_field)), dictionary(std::move(dictionary_name)) {}

  std::string name;         // in the voice table
  std::string description;  // under tools/usvoice/voices: "us_diphone.txt"
  std::string coding;       // coding field ("HNM", "HNM.-.1.100.1.1430" ...)
  std::string rules;        // concatenation-rule field ("-": the descriptor's)
  std::string dictionary;   // dictionary name ("": the description's)
  // The entry's pitch (min, medium, max), speeds and energy.
  std::string prosody = "100 100 100 100 100 100";
  std::function<void(kvx::usvoice::Description&)> edit;  // changes before writing
};

// One scripted item; voice: the voice name of a SYC_VOX.
struct Item {
  int16_t kind = SYC_NULL;
  int32_t value = 0;
  std::string payload;
  std::string voice;
};

// The items of a script; throws std::invalid_argument on a bad line.
std::vector<Item> parse_script(const std::string& text);
// A SYC_PHO payload.
std::string pho_payload(const std::string& name, int a, int b, const std::vector<std::array<int, 3>>& points);

// Reads a checked-in description (throws std::runtime_error).
kvx::usvoice::Description description(const std::string& file);

struct Options {
  std::string modules = "selection";  // the SYN set's modules
  std::string vox;                    // the vox line ("" : every voice, the first main)
  std::string prm;                    // the modules' options ("{dir}": the voices' folder)
  bool keep_items = true;             // keep the text form of the items written
  bool keep_raw = false;              // keep every item written as it is (Result::raw)
  // Called with a SYN task when the feeder has written this many
  // items (-1: never), with the interrupt's code and voice word.
  int interrupt_after = -1;
  int interrupt_task = 0;  // position of the SYN task interrupted
  int interrupt_code = 0;
  int32_t interrupt_voice = -1;
  // Folder work after the voices are written (files removed or cut ...).
  std::function<void(const kvx::test::TempDir&)> prepare;
};

// An item as the recorder received it: kind, value (0 for a payload item)
// and payload bytes.
struct RawItem {
  int16_t kind = SYC_NULL;
  int32_t value = 0;
  std::string payload;
};

struct Result {
  bool started = false;
  std::vector<std::string> items;  // "KIND rest" of each item written, the FIN last
  size_t item_count = 0;
  std::vector<RawItem> raw;        // with Options::keep_raw
  std::string log;                 // the engine's messages
  std::string folder;              // where the voices were (gone after the run)
  int32_t interrupt_result = 0;    // the interrupt's result
  int32_t interrupt_voice = 0;     // the voice word after it
};

Result run(const std::vector<Voice>& voices, const std::vector<Item>& script, Options options = {});
Result run(const std::vector<Voice>& voices, const std::string& script, Options options = {});
// The same on an engine kept for the process per setup (the voices and the
// options but the script's own): the voices are written once, and the
// engine's tasks are opened afresh after each script, so each runs as it
// would alone (for the fuzz bodies). Voices edited before writing and a
// prepared folder are refused (std::invalid_argument).
Result run_reused(const std::vector<Voice>& voices, const std::vector<Item>& script, const Options& options);

// The lines of a result joined with newlines.
std::string joined(const std::vector<std::string>& lines);
// The items of a result whose text starts with the prefix.
std::vector<std::string> starting(const Result& r, const std::string& prefix);

// Compares text with a golden file; with KVX_UPDATE_GOLDEN set in the
// environment the file is written instead. "" when they agree, else what
// differs.
std::string golden_difference(const std::string& path, const std::string& text);
// Runs the script <folder>/<name>.txt and compares the item text with
// <folder>/<name>.golden; "" when they agree. The run goes to *out.
std::string golden_run(const std::string& folder, const std::string& name, const std::vector<Voice>& voices,
                       Options options, Result* out);
// The text of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

// The test registry: feeder, pro2pro, selection, hnm, recorder.
const SycModuleDesc* registry();
int registry_rows();

}  // namespace us_test
