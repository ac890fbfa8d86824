// The text form of items where it is built without printf: the name
// column, payload sizes and addresses, helper record numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycengine.h"
#include "global/syc/sycitemtext.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// Compares the text item_to_text builds for a payload item with what snprintf writes for the same
// kind name, size and address, then checks the text of one helper record against a fixed string.
// The cases take both ends of the 16-bit length, and addresses from 1 up to the largest intptr_t.
TEST(ItemTextTest, PayloadSizeAndAddressAsPrintfWouldWriteThem) {
  TestEngine te;
  struct Case {
    int16_t length;
    intptr_t value;
  };
  const Case cases[] = {{1, 0x1}, {-7, 0x7f12345678ab}, {32767, 0x10}, {-32768, static_cast<intptr_t>(~0ul >> 1)}};
  for (const Case& c : cases) {
    const SycItem item{SYC_SIG, c.length, c.value};
    char expected[96];
    std::snprintf(expected, sizeof expected, "%-16s (%d -> 0x%lx)", item_kind_name(te.get(), item), SycItemSize(item),
                  static_cast<unsigned long>(c.value));
    EXPECT_STREQ(item_to_text(te.get(), item, 1, 1), expected);
    // With 0 as the third argument the name column is left out, but the space before the bracket
    // stays.
    std::snprintf(expected, sizeof expected, " (%d -> 0x%lx)", SycItemSize(item), static_cast<unsigned long>(c.value));
    EXPECT_STREQ(item_to_text(te.get(), item, 0, 1), expected);
  }
}

TEST(ItemTextTest, HelperRecordNumbers) {
  TestEngine te;
  uint8_t hlp[24] = {};
  kvx::store_native<uint16_t>(hlp + 0, 1);
  kvx::store_native<uint16_t>(hlp + 16, 65534);
  hlp[19] = 255;
  // Three bytes are copied, so the closing zero of "ab" lands on offset 23, the last byte of the
  // record.
  std::memcpy(hlp + 21, "ab", 3);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_LNGST, sizeof hlp, hlp), 1, 1),
               "SYC_LNGST        {word=ab:proso=65534:uc_tag=255:}");
}

}  // namespace
