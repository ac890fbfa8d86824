// Sun/NeXT audio header writer.
#include "PARTWALK/sndhead.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"

// Fills a caller-owned audio header in place and, separately, flips its number words; neither
// function keeps state between calls.
int InitSndheadHDR(SndheadHDR_tag* header, unsigned int dataSize, int encoding, int sampleRate) {
  if (header == nullptr || encoding < 1 || encoding > 27) return 0;
  std::memcpy(header->magic, ".snd", 4);
  kvx::put_be32(header->dataOffset, sizeof(SndheadHDR_tag));
  kvx::put_be32(header->dataSize, dataSize);
  kvx::put_be32(header->encoding, static_cast<uint32_t>(encoding));
  kvx::put_be32(header->sampleRate, static_cast<uint32_t>(sampleRate));
  kvx::put_be32(header->channels, 1);
  std::memset(header->info, 0, sizeof header->info);
  return 1;
}

void swapSndheadHDR(SndheadHDR_tag* header) {
  // magic and info hold no number, so their bytes stay put. A dataOffset stored as 00 00 00 1C
  // becomes 1C 00 00 00.
  for (unsigned char* word : {header->dataOffset, header->dataSize, header->encoding, header->sampleRate,
                              header->channels}) {
    std::reverse(word, word + 4);
  }
}
