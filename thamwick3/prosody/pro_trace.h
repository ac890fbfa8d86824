// The structure trace of the English prosody module (option V): one line
// per word or punctuation mark, with its syllables, after prediction.
#pragma once

#include "thamwick3/prosody/pro_streams.h"

struct SycProcess;

void epro_trace_structure(SycProcess* engine, const ProsodyStreams& s);
