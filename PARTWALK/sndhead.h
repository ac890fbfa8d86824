// The Sun/NeXT audio (".au") header put before decoded audio attachments.
#pragma once

// The 28-byte header, every number a 32-bit big-endian word.
struct SndheadHDR_tag {
  unsigned char magic[4];       // ".snd"
  unsigned char dataOffset[4];  // 28
  unsigned char dataSize[4];    // bytes of samples
  unsigned char encoding[4];    // 1 to 27 (1: 8-bit G.711 mu-law)
  unsigned char sampleRate[4];  // Hz
  unsigned char channels[4];    // 1
  unsigned char info[4];        // four zero bytes
};
static_assert(sizeof(SndheadHDR_tag) == 28);

// Fills the header for dataSize bytes of samples with the encoding and rate;
// returns 1, or 0 without writing anything when header is null or encoding
// is outside 1 to 27. The numbers are written big-endian on any host.
int InitSndheadHDR(SndheadHDR_tag* header, unsigned int dataSize, int encoding, int sampleRate);

// Reverses the byte order of the five words at offsets 4 to 20 in place;
// calling it twice restores them.
void swapSndheadHDR(SndheadHDR_tag* header);
