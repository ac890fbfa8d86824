// The voice writer: a voice in memory (voice.h) becomes the files an engine
// reads, in one folder:
//
//   <name>.dsc        descriptor ("version Avril 92") ending with its phone list
//   <name>.dsc.pho    the phone list file the matcher reads (same text)
//   <name>.rgl        rule file (empty unless the dictionary has rule text)
//   <name>.axm        access table; <name>.cry crypto-polyphones (CRYPTO only)
//   <name>.seg/.ana   segmentation and signal; <name>_<k>.seg/.ana for part k
//                     (1-based) when there are several parts
//   <name>.cmp ...    coding 80: the decompression descriptor and its nine
//                     side files (codec_tables.h)
//   voix.dsc          one line per voice, language, rule file and descriptor
//   canaux.dsc        PROCES engine: IN null on a plain line, SYN the engine
//                     chain, OUT null on an item file (sycrun -p engine);
//                     PROCES server: wininput, predoc appr rgl tds,
//                     waveout -n <rate> -k l (for the speech server)
//   rsrc.dsc          Syc.Synthe.V1.DescDir and RglDir: the folder
//   <voice>.inf       mode file of the first voice, its CustomCmdLine
//                     running PROCES server on the three files above, their
//                     paths relative to the folder the server runs in (the
//                     configuration folder, by default the voice folder)
//
// The writer then runs the validator (check.h) on the folder; its findings
// come back in the result. A voice the file formats cannot express at all
// (a cell naming no unit, more than 256 marks, coding 80 with several parts,
// plain segmentation or too few frames), or whose mode file would have a
// line longer than the server reads at a time, is refused before anything
// is written.
#pragma once

#include <string>
#include <vector>

#include "tools/voicekit/check.h"
#include "tools/voicekit/report.h"
#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

struct WriteOptions {
  // Modules of the SYN set of PROCES engine.
  std::string engine_chain = "appr rgl tds";
  // The folder the speech server runs in: its engines take the mode file's
  // paths relative to it. Empty: the voice folder.
  std::string config_dir;
  CheckOptions check;
};

// What was written, and how to run it.
struct WrittenVoice {
  std::string folder;       // absolute
  std::string descriptor;   // paths of the files
  std::string voice_table;
  std::string channels;
  std::string resources;
  std::string mode_file;
  std::string voice;        // the first voice: the mode's Cmd
  Report report;            // the writer's refusals and the validator's findings

  bool ok() const { return report.ok(); }
  // The engine command line of PROCES engine for sycrun: -r -v -c -p engine
  // -i phonemes -o items -e log.
  std::vector<std::string> engine_args(const std::string& phonemes, const std::string& items,
                                       const std::string& log) const;
};

// The file names of a dictionary's files (no folder).
struct DictionaryFiles {
  std::string descriptor;
  std::string phones;
  std::string rules;
  std::string access;
  std::string crypto;                     // empty unless the dictionary has polyphones
  std::vector<std::string> segmentation;  // per part
  std::vector<std::string> signal;
  // Coding 80: the decompression descriptor, then its nine side files.
  std::vector<std::string> codec;
};
DictionaryFiles dictionary_files(const Dictionary& dictionary);

// The phone lines that end a descriptor after its "PHONEMES" line (label,
// type word, class word, number, weight), one per phone.
std::string phone_list_text(const std::vector<Phone>& phones);

// Writes the dictionary files alone into folder (created when missing).
// The refusals go to the report; false when nothing could be written.
bool write_dictionary(const Dictionary& dictionary, const std::string& folder, Report* report);

// Writes everything (dictionary and engine files) and checks the folder.
WrittenVoice write_voice(const VoiceSetup& setup, const std::string& folder, const WriteOptions& options = {});

}  // namespace kvx::voicekit
