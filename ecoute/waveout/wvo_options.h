// Options of the audio output module: -n (sampling rate) and -k (coding).
#pragma once

struct SycTask;

inline constexpr int WVO_DEFAULT_RATE = 8000;

struct WvoOptions {
  int rate;    // Hz
  int coding;  // WAVE format tag
};

// The -n value: Hz, or kHz for 1..49; the rate must lie in 1001..49999.
// 1 with *rate set, 0 refused.
int wvo_parse_rate(const char* text, int* rate);

// The -k value, cut at its first '.': "l..." linear, "A"/"mic"/"MIC" A-law,
// "u"/"mu"/"MU" mu-law, "G721"/"g721" G.721. 1 with *coding set, 0 refused.
int wvo_parse_coding(const char* text, int* coding);

// Reads -n/-N and -k/-K from the module's arguments (other options belong to
// other modules and are skipped). 1, or 0 after reporting the bad value.
int wvo_read_options(SycTask* task, int argc, char** argv, WvoOptions* options);
