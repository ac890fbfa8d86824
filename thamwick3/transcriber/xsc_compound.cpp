// Transcription of hyphenated words part by part: the lexicon's parts
// joined by " + ", runs of unknown parts by the letter-to-sound rules.
#include <algorithm>
#include <string>
#include <vector>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/xsc_control.h"

namespace {

// The rules' transcription of text at out, traced with the whole word.
char* rules_run(SycProcess* process, const XscWordContext& task, const std::string& text, const char* word,
                const char* tag, const char* comment, int dialect, bool verbose, char* out, char* end) {
  char* done = exsc_spell_token(process, task.rules, text.c_str(), comment, tag, dialect, out, end);
  if (verbose) SycMsg(process, SYC_LVL_TRACE, "NRL rules %s %s\n", word, out);
  return done;
}

// A text of compound parts with two or more "+" marks them all as "|".
void mark_parts(char* text, char* text_end) {
  if (std::count(text, text_end, '+') < 2) return;
  std::replace(text, text_end, '+', '|');
}

}  // namespace

char* transcribe_compound(SycProcess* process, const XscWordContext& task, const char* word, char separator,
                          const char* tag, const char* comment, int dialect, bool verbose, char* out, char* end) {
  if (word == nullptr || out == nullptr || out > end) return nullptr;
  *out = '\0';
  std::string copy(word);
  while (!copy.empty() && copy.back() == separator) copy.pop_back();
  std::vector<char> scratch(static_cast<size_t>(end - out) + 1);
  char* const scratch_end = scratch.data() + (scratch.size() - 1);

  char* at = out;
  size_t pending = std::string::npos;  // start of the run of parts the lexicon lacks
  for (size_t part = 0; part < copy.size();) {
    if (copy[part] == separator) {
      ++part;
      continue;
    }
    const size_t part_end = std::min(copy.find(separator, part), copy.size());
    const std::string text = copy.substr(part, part_end - part);
    const bool last = part_end == copy.size();
    if (dictionary_transcribe(process, task, text.c_str(), tag, dialect, scratch.data(), scratch_end) != nullptr) {
      if (pending != std::string::npos) {
        char* run_start = at;
        at = rules_run(process, task, copy.substr(pending, part - pending), word, tag, comment, dialect, verbose,
                       at, end);
        const bool joined = at > run_start && at[-1] == '+';
        at = phoneme_append(joined ? " " : " + ", at, end);
        pending = std::string::npos;
      }
      if (verbose) SycMsg(process, SYC_LVL_TRACE, "Dictionary %s %s\n", text.c_str(), scratch.data());
      at = phoneme_append(scratch.data(), at, end);
      if (!last) at = phoneme_append(" + ", at, end);
    } else {
      if (pending == std::string::npos) pending = part;
      if (last) at = rules_run(process, task, copy.substr(pending), word, tag, comment, dialect, verbose, at, end);
    }
    part = part_end;
  }
  mark_parts(out, at);
  return at;
}
