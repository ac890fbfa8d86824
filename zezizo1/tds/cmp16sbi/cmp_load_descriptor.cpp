// The decompression descriptor: nine file names and ten parameters into the
// 4640-byte record.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/byteio.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/cmp16sbi/cmp_load_internal.h"
#include "zezizo1/tds/cmp16sbi/cmp_loaders.h"

namespace {

// The slot of each name in the order the file gives them.
constexpr CmpSlot kNameSlots[CMP_FILE_COUNT] = {CMP_SLOT_QMLT,     CMP_SLOT_QNF,   CMP_SLOT_QRMS,
                                                CMP_SLOT_HUFF_MLT, CMP_SLOT_HUFF_RMS, CMP_SLOT_QVEC1,
                                                CMP_SLOT_QVEC2,    CMP_SLOT_NOISE, CMP_SLOT_SEQUENCE};

// The places of the ten parameters in the order the file gives them.
constexpr CmpDescField kParameterFields[10] = {CMP_DESC_PA,      CMP_DESC_PB,      CMP_DESC_PC,      CMP_DESC_PD,
                                               CMP_DESC_SPARE_1, CMP_DESC_SPARE_2, CMP_DESC_SPARE_3, CMP_DESC_SPARE_4,
                                               CMP_DESC_R,       CMP_DESC_W};


}  // namespace

int tds_load_cmp_descriptor(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  cmp::TextFile file(stad->path);
  if (!file.is_open()) return cmp::fail_text(engine, __LINE__, std::string("Impossible to open decompression descriptor ") + stad->path);
  const int32_t offset = SycStaticDataCalloc(engine, segment, 1, CMP_DESC_SIZE);
  auto* record = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  if (record == nullptr)
    return cmp::fail_text(engine, __LINE__,
                          std::string("Impossible to get static memoryfor decompression descriptor ") + stad->path);
  auto refuse = [&](int line, const char* reason) {
    SycStaticDataFree(engine, segment, offset);
    return cmp::fail_text(engine, line, std::string("Incorrect decompression descriptor ") + stad->path + ": " + reason);
  };
  std::string name;
  for (CmpSlot slot : kNameSlots) {
    // A name that does not fit its slot would name another file: refused.
    if (!file.read_word(&name, CMP_NAME_SLOT - 1)) return refuse(__LINE__, "a file name is missing or too long");
    kvx::bounded_copy(reinterpret_cast<char*>(record) + CMP_NAME_SLOT * slot, CMP_NAME_SLOT, name.c_str());
  }
  for (CmpDescField field : kParameterFields) {
    int16_t value = 0;
    if (!file.read_short(&value)) return refuse(__LINE__, "a parameter is missing");
    kvx::put_le16(record + field, static_cast<uint16_t>(value));
  }
  std::memcpy(record + CMP_DESC_PA_COPY, record + CMP_DESC_PA, 2);
  std::memcpy(record + CMP_DESC_PB_COPY, record + CMP_DESC_PB, 2);
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}
