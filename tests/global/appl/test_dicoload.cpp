// Loaders of the unit-dictionary files: crypto-polyphone index, records,
// the on-demand rule.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicoload.h"
#include "global/syc/sycdata_images.h"
#include "global/syc/sycengine.h"
#include "dict_test_engine.h"

namespace {

using dict_test::Engine;
using dict_test::TempDir;

// One crypto-polyphone record whose phone list has n phones.
std::string cry_record(int record_size, int n, uint8_t fill) {
  std::string r(static_cast<size_t>(record_size), static_cast<char>(fill));
  // The phone list starts at byte 66 of a long record and at byte 4 of a short one.
  const int start = record_size == DICOPHON_CRY_RECORD_LONG ? 66 : 4;
  for (int i = 0; i < n; ++i) kvx::put_le16(&r[start + 2 * i], static_cast<uint16_t>(10 + i));
  // The terminator is written only when two bytes are left for it, so a list that fills its record
  // has none.
  if (start + 2 * n + 2 <= record_size) kvx::put_le16(&r[start + 2 * n], static_cast<uint16_t>(-1));
  return r;
}

std::vector<int32_t> index_of(Engine& e, const SycStad* stad, int32_t* records, int32_t* count) {
  // The loaded block holds two 32-bit words, the place of the records and their count, then one
  // 32-bit record number per record. The first word is no pointer: SycStaticDataAddr turns it into
  // an address.
  const uint8_t* p = e.data<uint8_t>(stad);
  *records = kvx::get_le32s(p);
  *count = kvx::get_le32s(p + 4);
  std::vector<int32_t> v;
  for (int i = 0; i < *count; ++i) v.push_back(kvx::get_le32s(p + 8 + 4 * i));
  return v;
}

TEST(CryptoTable, IndexedByPhoneListLength) {
  for (int size : {DICOPHON_CRY_RECORD, DICOPHON_CRY_RECORD_LONG}) {
    Engine e;
    ASSERT_TRUE(e.ready());
    TempDir dir;
    // The lists have 3, 1, 3 and 2 phones. Sorted by length that gives records 1, 3, 0, 2, where
    // records 0 and 2, both of length 3, keep their file order. The four bytes of "tail" are too
    // few for a record.
    const std::string file = cry_record(size, 3, 0xA1) + cry_record(size, 1, 0xA2) +
                             cry_record(size, 3, 0xA3) + cry_record(size, 2, 0xA4) + "tail";
    int result = 0;
    SycStad* stad = e.load(dicophon_load_cry, dir.write("v.cry", file), size, &result);
    ASSERT_EQ(result, 1) << e.messages();
    int32_t records = 0;
    int32_t count = 0;
    EXPECT_EQ(index_of(e, stad, &records, &count), (std::vector<int32_t>{1, 3, 0, 2})) << size;
    EXPECT_EQ(count, 4);
    // The records are kept as they are; the trailing bytes are ignored.
    const auto* block = static_cast<const char*>(SycStaticDataAddr(e.get(), SYC_STAD_EXEC, records));
    ASSERT_NE(block, nullptr);
    // Only the index is sorted; the records themselves stay in file order, which is why the
    // comparison can use the file's bytes directly.
    EXPECT_EQ(std::memcmp(block, file.data(), 4 * static_cast<size_t>(size)), 0);
  }
}

TEST(CryptoTable, ListsRunToTheEndOfTheRecord) {
  Engine e;
  TempDir dir;
  // A full record (no terminator) is longer than a list of 5.
  std::string full(DICOPHON_CRY_RECORD, '\0');
  // The all-zero record comes first in the file but last in the index: without a -1 its list runs
  // to the record's end, so the order is 1, 0.
  const std::string file = full + cry_record(DICOPHON_CRY_RECORD, 5, 0);
  int result = 0;
  SycStad* stad = e.load(dicophon_load_cry, dir.write("v.cry", file), 0, &result);
  ASSERT_EQ(result, 1);
  int32_t records = 0;
  int32_t count = 0;
  EXPECT_EQ(index_of(e, stad, &records, &count), (std::vector<int32_t>{1, 0}));
}

// The limit lies between 32767 records, which load, and 32768, which are refused for both record
// sizes with a message of their own.
TEST(CryptoTable, TooManyRecords) {
  const struct {
    int size;
    const char* message;
  } cases[] = {{DICOPHON_CRY_RECORD, "Too much crypto-polyphone"},
               {DICOPHON_CRY_RECORD_LONG, " too much crypto-polyphone "}};
  for (const auto& c : cases) {
    Engine e;
    TempDir dir;
    // Bytes of 0xff read as -1 in the first phone slot, so these lists are all empty and only the
    // number of records is under test.
    const std::string path = dir.write("v.cry", std::string(static_cast<size_t>(c.size) * 32768, '\xff'));
    // Starts as success, so the check below fails if the load leaves the result untouched.
    int result = 1;
    e.load(dicophon_load_cry, path, c.size, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(e.said("error in file global/appl/dicophon line ")) << e.messages();
    EXPECT_TRUE(e.said(c.message));
  }
  // One record fewer is accepted.
  Engine e;
  TempDir dir;
  int result = 0;
  // A size argument of 0 means the short record of 68 bytes, as in the test of lists without
  // terminator.
  e.load(dicophon_load_cry, dir.write("v.cry", std::string(68u * 32767, '\xff')), 0, &result);
  EXPECT_EQ(result, 1);
}

TEST(CryptoTable, MissingFile) {
  Engine e;
  int result = 1;
  e.load(dicophon_load_cry, "/nonexistent/v.cry", 0, &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(e.said("crypto-polyphone file open /nonexistent/v.cry impossible"));
}

TEST(SegmentFiles, RecordsAndBytes) {
  Engine e;
  TempDir dir;
  // Two records of 2112 bytes and 100 bytes over, 4324 in all, to tell the two ways of loading
  // apart.
  std::string seg(2112 * 2 + 100, '\0');
  for (size_t i = 0; i < seg.size(); ++i) seg[i] = static_cast<char>(i * 7);
  const std::string path = dir.write("v.seg", seg);
  int result = 0;
  // The argument 1 asks for whole records, which keeps 4224 bytes and drops the last 100. With 0,
  // as further down, all 4324 bytes are kept.
  SycStad* records = e.load(dicophon_load_seg, path, 1, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(records->state, SYC_STAD_LOADED);
  int64_t size = 0;
  const uint8_t* data = dicophon_data(e.get(), SYC_STAD_EXEC, records, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 2112 * 2);  // whole records only
  EXPECT_EQ(std::memcmp(data, seg.data(), 2112 * 2), 0);

  // The same path is loaded again in the other mode, so it goes into another engine with a record
  // of its own.
  Engine bytes_engine;
  SycStad* bytes = bytes_engine.load(dicophon_load_seg, path, 0, &result);
  ASSERT_EQ(result, 1);
  data = dicophon_data(bytes_engine.get(), SYC_STAD_EXEC, bytes, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, static_cast<int64_t>(seg.size()));
  EXPECT_EQ(std::memcmp(data, seg.data(), seg.size()), 0);
  // Released, the record has no bytes to give.
  SycUnloadStad(bytes_engine.get(), 1, nullptr, SYC_STAD_EXEC, bytes);
  EXPECT_EQ(dicophon_data(bytes_engine.get(), SYC_STAD_EXEC, bytes, &size), nullptr);
  // The size is set back to 0 along with the null result, so a caller does not go on with the
  // earlier 4324.
  EXPECT_EQ(size, 0);

  Engine twelve;
  // Five records of 12 bytes and 7 bytes over: the incomplete end does not make the load fail.
  SycStad* seg12 = twelve.load(dicophon_load_seg12, dir.write("v12.seg", std::string(12 * 5 + 7, 'x')), 0, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(seg12->state, SYC_STAD_LOADED);
}

// Two engines that load one voice's signal share one copy of it: one image
// with a user per engine, mapped into each. The copy is kept after its
// last user, within the bound. A file changed on disk gets a copy of its own.
TEST(SharedFiles, TwoEnginesShareOneSignal) {
  TempDir dir;
  std::string signal(50000, '\0');
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<char>(i * 13);
  const std::string path = dir.write("v.ana", signal);
  // Earlier tests' unused images go first (they would go when a new file
  // takes their inode): the count is this test's.
  kvx::stad_image_keep_limits(kvx::stad_image_keep_limits({0, 0}));
  // Images that are still in use stay counted, so the checks below compare against this start
  // value and not against fixed numbers.
  const size_t images = kvx::stad_image_count();
  int result = 0;
  // Held by pointer so that this engine can be closed in the middle of the test while the second
  // one lives on.
  auto first = std::make_unique<Engine>();
  Engine second;
  SycStad* a = first->load(dicophon_load_ana, path, 0, &result);
  ASSERT_EQ(result, 1);
  SycStad* b = second.load(dicophon_load_ana, path, 0, &result);
  ASSERT_EQ(result, 1);
  // One file, two users, one new image: the second load found the copy made by the first.
  EXPECT_EQ(kvx::stad_image_users(path.c_str()), 2);
  EXPECT_EQ(kvx::stad_image_count(), images + 1);
  int64_t size_a = 0, size_b = 0;
  const uint8_t* data_a = dicophon_data(first->get(), SYC_STAD_EXEC, a, &size_a);
  const uint8_t* data_b = dicophon_data(second.get(), SYC_STAD_EXEC, b, &size_b);
  ASSERT_NE(data_a, nullptr);
  ASSERT_NE(data_b, nullptr);
  EXPECT_EQ(size_a, static_cast<int64_t>(signal.size()));
  EXPECT_EQ(std::memcmp(data_a, signal.data(), signal.size()), 0);
  EXPECT_EQ(std::memcmp(data_b, signal.data(), signal.size()), 0);

  first.reset();  // its engine closes: the other keeps the copy
  EXPECT_EQ(kvx::stad_image_users(path.c_str()), 1);
  EXPECT_EQ(std::memcmp(data_b, signal.data(), signal.size()), 0);

  // Both the content and the length change, from 50000 to 50001 bytes, while the path stays the
  // same.
  signal[0] = 'X';
  signal += 'Y';
  dir.write("v.ana", signal);
  Engine third;
  SycStad* c = third.load(dicophon_load_ana, path, 0, &result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(dicophon_data(third.get(), SYC_STAD_EXEC, c, &size_a)[0], 'X');
  // The old copy is still mapped by the second engine and the new one by the third, which makes
  // two images more than at the start.
  EXPECT_EQ(kvx::stad_image_count(), images + 2);
  SycUnloadStad(second.get(), 1, nullptr, SYC_STAD_EXEC, b);
  SycUnloadStad(third.get(), 1, nullptr, SYC_STAD_EXEC, c);
  EXPECT_EQ(kvx::stad_image_users(path.c_str()), 0);
  EXPECT_EQ(kvx::stad_image_count(), images + 2) << "copies nobody maps are kept for the next engine";
  // Limits of zero drop the unused images at once. The call returns the limits that held before,
  // and they are put back below so that later tests run under them.
  const kvx::StadKeepLimits limits = kvx::stad_image_keep_limits({0, 0});
  EXPECT_EQ(kvx::stad_image_unused_count(), 0u) << "and go beyond the bound";
  kvx::stad_image_keep_limits(limits);
}

// Loads a file of the given size with the on-demand flag set; the state
// the record ends in.
int state_on_demand(SycStadLoader loader, long size, int on_demand = 1) {
  Engine e;
  TempDir dir;
  const std::string path = dir.file("big.dat");
  FILE* f = std::fopen(path.c_str(), "wb");
  // ftruncate gives the file its size without writing any data, so files of 3000000 bytes cost
  // little. Negative results mark the step that failed: -1 for making the file, -2 for the load,
  // -3 for an open record without a stream.
  if (f == nullptr || ftruncate(fileno(f), size) != 0) return -1;
  std::fclose(f);
  // Has to be set before the load, because the loader decides then whether the file is read in or
  // stays open.
  e.get()->on_demand = on_demand;
  int result = 0;
  SycStad* stad = e.load(loader, path, 0, &result);
  if (result != 1) return -2;
  if (stad->state == SYC_STAD_TEXT_OPEN && SycStadStream(e.get(), stad) == nullptr) return -3;
  return stad->state;
}

// The bound is 3000000 bytes inclusive: one byte less is loaded into memory. With the flag off, a
// file of that size is loaded too.
TEST(OnDemand, LargeSegmentationFilesStayOpen) {
  EXPECT_EQ(state_on_demand(dicophon_load_seg, 2999999), SYC_STAD_LOADED);
  EXPECT_EQ(state_on_demand(dicophon_load_seg, 3000000), SYC_STAD_TEXT_OPEN);
  EXPECT_EQ(state_on_demand(dicophon_load_seg12, 3000000), SYC_STAD_TEXT_OPEN);
  EXPECT_EQ(state_on_demand(dicophon_load_sgm, 3000000), SYC_STAD_TEXT_OPEN);
  EXPECT_EQ(state_on_demand(dicophon_load_sgm, 2999999), SYC_STAD_LOADED);
  EXPECT_EQ(state_on_demand(dicophon_load_seg, 3000000, 0), SYC_STAD_LOADED);
}

// For these loaders the size plays no part: a signal file of 10 bytes stays open, while a table of
// 3000000 bytes is read in.
TEST(OnDemand, SignalFilesAlwaysStayOpenTablesNever) {
  EXPECT_EQ(state_on_demand(dicophon_load_ana, 10), SYC_STAD_TEXT_OPEN);
  EXPECT_EQ(state_on_demand(dicophon_load_hnm, 10), SYC_STAD_TEXT_OPEN);
  EXPECT_EQ(state_on_demand(dicophon_load_ana, 10, 0), SYC_STAD_LOADED);
  EXPECT_EQ(state_on_demand(dicophon_load_tab, 3000000), SYC_STAD_LOADED);
}

TEST(OnDemand, OpenFileIsClosedWithTheRecord) {
  Engine e;
  TempDir dir;
  e.get()->on_demand = 1;
  int result = 0;
  SycStad* stad = e.load(dicophon_load_ana, dir.write("v.ana", "ABCDEFGH"), 0, &result);
  ASSERT_EQ(result, 1);
  FILE* stream = SycStadStream(e.get(), stad);
  ASSERT_NE(stream, nullptr);
  char buf[4];
  // Offsets in the stream are offsets in the file, so a seek to 4 in "ABCDEFGH" reads "EFGH".
  ASSERT_EQ(std::fseek(stream, 4, SEEK_SET), 0);
  ASSERT_EQ(std::fread(buf, 1, 4, stream), 4u);
  EXPECT_EQ(std::memcmp(buf, "EFGH", 4), 0);
  // The stream belongs to the record, so the test does not close it with fclose; it must not be
  // used after this call.
  SycUnloadStad(e.get(), 1, nullptr, SYC_STAD_EXEC, stad);
  EXPECT_EQ(stad->state, SYC_STAD_NOT_LOADED);
}

// Place and text are checked apart because the source line number stands between them and changes
// with the loader's code. The .sgm loader reports in French and the others in English, so each
// case carries both strings.
TEST(FileLoaders, OpenFailures) {
  const struct {
    SycStadLoader loader;
    const char* where;
    const char* message;
  } cases[] = {
      {dicophon_load_seg, "error in file global/appl/dicophon line ", " .seg file open /nonexistent/f impossible\n"},
      {dicophon_load_seg12, "error in file global/appl/dicophon line ", " .seg file open /nonexistent/f impossible\n"},
      {dicophon_load_sgm, "erreur dans le fichier global/appl/dicophon ligne ",
       "ouverture du fichier .sgm /nonexistent/f impossible\n"},
      {dicophon_load_ana, "error in file global/appl/dicophon line ", " .ana file open /nonexistent/f impossible\n"},
      {dicophon_load_hnm, "error in file global/appl/dicophon line ", ".hnm file open /nonexistent/f impossible\n"},
      {dicophon_load_tab, "error in file global/appl/dicophon line ", ".tab file open /nonexistent/f impossible\n"},
  };
  for (const auto& c : cases) {
    Engine e;
    int result = 1;
    SycStad* stad = e.load(c.loader, "/nonexistent/f", 0, &result);
    EXPECT_EQ(result, 0) << c.message;
    EXPECT_TRUE(e.said(c.where)) << e.messages();
    EXPECT_TRUE(e.said(c.message)) << e.messages();
    // A failed load still leaves a record behind, marked as failed, which can be asked for its
    // state.
    EXPECT_EQ(stad->state, SYC_STAD_FAILED);
  }
}

}  // namespace
