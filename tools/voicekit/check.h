// The voice validator: every invariant an engine relies on when it loads a
// diphone voice, each broken one reported by name.
//
// A dictionary (its descriptor and the files the descriptor names): the
// descriptor and its phone list load through the engine's own loaders
// without a message; coding 1, 2, 3 or 80; rate 4000-48000; unit type
// DIPHONE or CRYPTO; 25-255 phones with unique labels of one or two
// rule-identifier characters (none of blank # , [ ] { }); phone 0 the
// silence phone (class LO); the access table of exactly N x N entries whose
// parts and units exist, the first non-empty cell in fallback order being
// silence-silence, silence units beside every phone that has units
// (warning); per unit 0 <= first <= middle <= last <= 255, marks strictly
// increasing inside its signal, periods of 1-3200 samples (warning below
// 20), voicing 0 or 1, signal in whole 512-byte blocks inside `.ana`
// (plain) or inside `.ana` (compressed); crypto-polyphones whose phones,
// parts and units exist; the rule file compiles; for coding 80, the
// decompression descriptor and its nine side files load and initialise
// through the frame codec, and the category sequence covers the signal.
//
// A voice folder adds its engine files: voix.dsc loads without a message,
// each voice name carries its rate suffix and no other ("16", not also "8",
// "11", "22") and names an existing descriptor and rule file; canaux.dsc's
// waveout -n and each mode file's SamplesPerSec equal the rate; a mode
// file's Cmd is its base name, its required keys are there, its lines fit
// the 254 characters the server reads at a time (so CustomCmdLine stays
// within the engine's 511) and CustomCmdLine has at most 19 pieces.
#pragma once

#include <functional>
#include <string>

#include "global/appl/dicophon.h"
#include "tools/voicekit/report.h"

namespace kvx::voicekit {

// The characters of a mode-file line that the server reads at a time; the
// rest of a longer line is read as a line of its own.
inline constexpr size_t kModeLineRead = 254;

// Whether a phone label can stand in a voice: one or two rule-identifier
// characters, none of blank # , [ ] { }.
bool phone_label_ok(const std::string& label);

// Compiles a rule file against the dictionary's phone table: an empty
// string when it compiles, else the complaint.
using RuleCompiler = std::function<std::string(const std::string& path, const DicophonPhones& phones)>;

struct CheckOptions {
  // The rule compiler; when empty, the file's sections are checked (it
  // opens, starts with a section keyword or is empty, and its sections come
  // in the order EXTERNE_PHONEMES, GROUPES, PHONEMES, UNITES).
  RuleCompiler rules;
};

// Checks a dictionary from its descriptor's path.
Report check_dictionary(const std::string& descriptor, const CheckOptions& options = {});

// Checks a voice folder: its voix.dsc, the dictionaries its voices name
// (found through rsrc.dsc's Syc.Synthe.V1.DescDir, else in the folder),
// canaux.dsc, rsrc.dsc and every mode file (*.inf) it holds.
Report check_folder(const std::string& folder, const CheckOptions& options = {});

}  // namespace kvx::voicekit
