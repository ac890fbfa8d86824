// The prosody of one Dutch sentence: the rule pass over dg2p's tiers, the
// duration model, the intonation, the pitch targets and the closure pass,
// packed into the DvfRecord that ddtp reads.
#pragma once

#include "lowmarsh/dg2p/g2p_sentence.h"
#include "lowmarsh/dvf/dvf_record.h"

// The settings a sentence is computed with (1 to 9; level 0 to 9).
struct DvfSettings {
  int voice_register = 1;
  int speed = 5;
  int pitch = 5;
  int level = 2;
};

// Result codes of dvf_sentence.
enum DvfStatus : int {
  DVF_OK = 0,
  DVF_NO_MEMORY = -1,
  DVF_SHORT_TEXT = 2,  // no phoneme left, or a unit not identified
  DVF_NO_TARGETS = 253,
  DVF_NO_INTONATION = -3,
};

// Computes the record of a sentence. DVF_OK, or the code of the step that
// failed (the record is then not to be sent).
int dvf_sentence(const G2pSentence& sentence, const DvfSettings& settings, DvfRecord* out);

// What a failure code means, for the module's message.
const char* dvf_status_text(int status);
