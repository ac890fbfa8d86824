// The Spanish language module sierr: gathers the words that spps sends
// into sentences, analyses each complete sentence and sends it on as timed
// and pitched phones and pauses with its segment marks. Items that arrive
// inside a sentence come out after the word they followed; a sentence's
// closing item waits until its phones are sent. On a voice that is not
// Spanish every item passes through unchanged.
#include <cstdarg>
#include <cstdio>

#include "sierrano/sierr/sierr_module.h"

namespace sierr {
namespace {

// Closing are the voice, flush, nip and fin items, plus segment marks whose upper 16 bits are 44
// to 126: the value 0x002C0000 gives 44 and closes, 0x007F0000 gives 127 and does not.
bool is_closing(const SycItem& item) {
  if (item.kind == SYC_VOX || item.kind == SYC_FLUSH || item.kind == SYC_NIP || item.kind == SYC_FIN) return true;
  if (item.kind != SYC_SGM) return false;
  const uint32_t unit = static_cast<uint32_t>(SycItemValue(item)) >> 16;
  return unit >= 44 && unit <= 126;
}

void pass_unchanged(SycTask* task, SycItem* item) {
  if (item->length != 0) SycKeep(task, item);
  SycPut(task, item);
}

bool voice_in_table(SierrContext& c, int index) {
  return index >= 0 && index < SycEngineVoiceCount(c.task->engine) && index < MAX_SYC_VOX;
}

// Items of the Spanish voice other than the sentence-closing ones.
void handle_item(SierrContext& c, SycItem item) {
  SycTask* task = c.task;
  switch (item.kind) {
    case SYC_PTM_WORD:
    case SYC_EXCEPT:
    case SYC_SPA_HLP:
      // While preanalysed is set, words and separators are released unused; a SYC_SGM_LXM mark
      // clears the flag and later words are gathered again.
      if (c.preanalysed) {
        SycRelease(task, &item);
      } else {
        sierr_add_word(c, item);
      }
      return;
    case SYC_PTM_SEPR:
      if (c.preanalysed) {
        SycRelease(task, &item);
      } else {
        sierr_add_separator(c, item);
      }
      return;
    case SYC_PREPROC:
      sierr_add_preproc(c, item);
      return;
    case SYC_SGM:
      if ((static_cast<uint32_t>(SycItemValue(item)) >> 16) == SYC_SGM_LXM) c.preanalysed = false;
      SycRelease(task, &item);
      return;
    default:
      break;
  }
  // With no word gathered there is nothing to follow, so the item overtakes nothing and can go out
  // at once.
  if (c.word_count == 0) {
    pass_unchanged(task, &item);
    return;
  }
  // Behind the word it followed: a mark in the text, the item in the queue.
  if (c.text_length + 2 <= kTextMax) {
    c.text[c.text_length++] = '&';
    c.text[c.text_length++] = '&';
    c.text[c.text_length] = '\0';
  }
  // A push that returns 0 ends the output with kFinQueue.
  if (el_queue_push(&c.queue, task, &item) == 0) SycPutFin(task, kFinQueue);
}

// Runs twice for a sentence whose phones do not all go out at once: first to flush it and park the
// item in held, then from Step, after the sentence is cleared, to act on the item itself.
void close_sentence_with(SierrContext& c, SycItem item) {
  SycTask* task = c.task;
  if (c.word_count > 0) {
    // At text_length kTextMax - 2 the mark still fits and the terminator lands at index kTextMax;
    // a longer text is flushed without the mark.
    if (c.text_length + 2 <= kTextMax) {
      c.text[c.text_length++] = ' ';
      c.text[c.text_length++] = '.';
      c.text[c.text_length] = '\0';
    }
    sierr_flush_sentence(c);
    if (c.output_pending) {
      c.held = item;
      if (item.length != 0) SycKeep(task, &c.held);
      SykFlushed(task);
      return;
    }
    sierr_clear_sentence(c);
  }
  if (item.kind == SYC_VOX) {
    const int index = SycItemValue(item);
    // The switch comes after the flush, so words gathered before a voice item are still analysed
    // under the old voice's country. An index outside the table turns Spanish off and leaves
    // country as it was.
    c.spanish_active = voice_in_table(c, index) && c.voice_spanish[index] != 0;
    if (voice_in_table(c, index)) c.country = c.voice_country[index];
    SycPut(task, &item);
    SykFlushed(task);
  } else if (item.kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(item));
  } else {
    pass_unchanged(task, &item);
    SykFlushed(task);
  }
}

}  // namespace

void sierr_message(SierrContext& c, int level, int line, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SycMsgWhere(c.task, kModuleSource, line);
  // The finished text goes through "%s" so that a percent sign in it is not read as a format
  // again.
  SycMsg(c.task->engine, level, "%s", text);
}

// task stays null if Open never ran, and then nothing is released. A negative held.length marks an
// item whose data must be given back.
SierrContext::~SierrContext() {
  if (task != nullptr) el_queue_release(&queue, task);
  if (task != nullptr && held.length < 0) SycRelease(task, &held);
}

bool SierrContext::Open(SycTask* t, int32_t* voices, int argc, char** argv) {
  task = t;
  SycProcess* engine = t->engine;
  el_queue_init(&queue);
  analysis.clear();
  int index = 0;
  for (int option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    if (option == 'L' || option == 'l') annotate = true;
  }
  const SycVoice* table = SycEngineVoices(engine);
  for (int j = 0; j < SycEngineVoiceCount(engine) && j < MAX_SYC_VOX; ++j) {
    // Without a voices array each state is 0 and no voice is entered. Among several voices in
    // state 1 the last wins: states 2, 1, 3, 1 choose index 3.
    const int state = voices != nullptr ? voices[j] : 0;
    if (state >= 1 && state <= 3) {
      voice_spanish[j] = table[j].language == SYC_LNG_SPANISH ? 1 : 0;
      voice_country[j] = table[j].country;
      if (state == 1) initial_voice = j;
    }
  }
  current_voice = initial_voice >= 0 ? initial_voice : vox_index(engine, "");
  country = voice_in_table(*this, current_voice) ? voice_country[current_voice] : 0;
  spanish_active = current_voice >= 0 && voice_in_table(*this, current_voice) && voice_spanish[current_voice] != 0;
  return true;
}

void SierrContext::Step(SycTask* t) {
  SycItem item;
  // Pending phones go first and no new item is read until they are out, which keeps the held
  // closing item behind its sentence.
  if (output_pending) {
    sierr_emit_phones(*this);
    SykFlushed(t);
    if (output_pending) return;  // the null item: nothing more this step
    item = held;
    held = SycItem{SYC_NOP, 0, 0};
    // Must precede the dispatch below: a word_count still above zero would make
    // close_sentence_with flush the same sentence again.
    sierr_clear_sentence(*this);
    out_pos = 0;
  } else {
    item = SycGet(t);
  }
  if (item.kind == SYC_NOP) return;
  if (item.kind == SYC_NULL) {
    SykStarved(t);
    return;
  }
  // Tested before spanish_active, so a voice item is seen under a foreign voice too and can switch
  // Spanish on.
  if (is_closing(item)) {
    close_sentence_with(*this, item);
    return;
  }
  if (spanish_active) {
    handle_item(*this, item);
  } else {
    pass_unchanged(t, &item);
  }
}

int SierrContext::Intr(SycTask* t, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  // Queued and held items are released before their fields are reset, as their data could not be
  // reached afterwards.
  el_queue_release(&queue, t);
  if (held.length < 0) SycRelease(t, &held);
  held = SycItem{SYC_NOP, 0, 0};
  out_pos = 0;
  output_pending = false;
  sierr_clear_sentence(*this);
  analysis.exceptions.clear();
  analysis.presets.clear();
  el_queue_init(&queue);
  if (code == SYC_INT_RESET && argument != nullptr) {
    const int index = *static_cast<const int32_t*>(argument);
    // A negative index keeps the present voice state; one beyond the table turns Spanish off with
    // country 0.
    if (index >= 0) {
      const bool known = voice_in_table(*this, index);
      spanish_active = known && voice_spanish[index] != 0;
      country = known ? voice_country[index] : 0;
    }
  }
  return 1;
}

}  // namespace sierr

SycModuleDesc sierr_module_desc() { return syc::ModuleRow<sierr::SierrContext>(sierr::kModuleText); }
