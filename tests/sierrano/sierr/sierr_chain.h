// The Spanish module on engine instances of the bench registry: scripted
// items go through modules (spps and sierr, or sierr alone) and the text
// form of every item they write comes back. Texts are given in UTF-8 and
// fed in Windows-1252.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sierrano/sierr/sierr_analysis.h"
#include "tests/bench/engine_bench.h"

namespace sierr_test {

using kvx::test::Script;
using kvx::test::ScriptItem;

// Voices of the bench: es1 Spanish (Spain), ve1 Spanish (Venezuela), fr1
// French.
inline const char* const kVoices =
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ve1 es.VEN - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

struct Run {
  bool started = false;
  std::vector<std::string> items;  // text form of every item written, in UTF-8
  std::string log;
};

// Runs the modules of the input set (on the voice, with the channel
// options), then the modules of the synthesis set (with theirs) before the
// recorder, over the script; then closes the engine.
struct Chain {
  std::string modules;
  std::string voice = "es1";
  std::string options;
  std::string syn_modules;
  std::string syn_options;
};
Run run(const Chain& chain, const Script& script);
Run run(const std::string& modules, const Script& script, const std::string& voice = "es1");

// One blank-separated word per SYC_PTM_WORD item (Windows-1252, with its
// terminator).
ScriptItem word(const std::string& utf8);
Script words(const std::string& utf8_text);
// A helper record (SYC_SPA_HLP) with a word, a punctuation (eos "yes"
// when it ends the sentence) or a transcription.
ScriptItem helper_word(const std::string& utf8, const std::string& xsc = "");
ScriptItem helper_punct(const std::string& punct);
// The text through predoc, ini and spps, then sierr (with its options).
Run speak(const std::string& utf8_text, const std::string& options = "", const std::string& voice = "es1");

// Items of a run whose text form starts with prefix.
std::vector<std::string> named(const Run& run, const std::string& prefix);
// The phone names of the SYC_PHO items of a run, in order.
std::vector<std::string> phone_names(const Run& run);

// An analysis on the heap (it is large), and the sentence analysed.
std::unique_ptr<sierr::SierrAnalysis> analyse(const std::string& utf8_text, int sentence = 0);
// Text (UTF-8) to code page 437, and back.
std::string cp437(const std::string& utf8);
std::string utf8(const std::string& cp437_text);

// The words of a code stream (letters in UTF-8; "<start>" for the sentence
// start, "..." for the ellipsis, "<q>" and "</q>" for quotes, "<d>" and
// "</d>" for dashes); codes between words as "{2011}".
std::vector<std::string> code_words(const int32_t* codes);
// A phone list in the symbols of the rule sources ("[ K E: S O ]"),
// prosodic markers as "|1" "|2" "|3".
std::string phone_text(const int32_t* phones);

}  // namespace sierr_test
