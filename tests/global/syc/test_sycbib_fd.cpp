// Descriptor item streams: the wire form, byte order, payload skipping,
// non-blocking inputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "base/byteio.h"
#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::TestEngine;
namespace fs = std::filesystem;

// Each test gets its own temporary directory, so files with the same name in different tests do
// not meet. Streams come either from a writer task through SycPut() or from bytes built by hand,
// and a second task then reads them back through SycGet().
class SycFdTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return tmp_.file(name); }

  // The stream object is a temporary: it is closed, and its bytes flushed, at the end of the
  // statement, so a test may open the file for reading straight after the call.
  static void write_bytes(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  kvx::test::TempDir tmp_;
  // Must stay below tmp_: members are initialised in declaration order, and this one reads
  // tmp_.path().
  fs::path dir_ = tmp_.path();
};

// Big-endian wire pieces.
void be_head(std::vector<uint8_t>& out, int kind, int length) {
  uint8_t b[4];
  kvx::put_be16(b, static_cast<uint16_t>(kind));
  // The head is four bytes, kind then length. With length 0 a four-byte value follows; otherwise
  // that many payload bytes follow and there is no value.
  kvx::put_be16(b + 2, static_cast<uint16_t>(length));
  out.insert(out.end(), b, b + 4);
}
void be_value(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t b[4];
  kvx::put_be32(b, value);
  out.insert(out.end(), b, b + 4);
}
void be16(std::vector<uint8_t>& out, int v) {
  uint8_t b[2];
  // The cast lets negative numbers through in two's complement: -3 becomes 0xFFFD and goes out as
  // FF FD.
  kvx::put_be16(b, static_cast<uint16_t>(v));
  out.insert(out.end(), b, b + 2);
}

TEST_F(SycFdTest, ItemsWrittenToAFileReadBackWithoutTheMarker) {
  TestEngine te;
  SycTask* w = te.task(SYC_ITF_NULL, SYC_ITF_FD);
  ASSERT_EQ(SykOpenOut(w, path("items").c_str()), 1);
  SycItem sil = SycItemMake(SYC_SIL, 250);
  // 2 bytes of kind, 2 of length and 4 of value.
  EXPECT_EQ(SycPut(w, &sil), 8);
  char text[] = "bonjour";
  SycItem txt = SycItemWithPayload(SYC_TXT, 7, text);
  // 4 bytes of head and 7 of text; a payload item sends no value field.
  EXPECT_EQ(SycPut(w, &txt), 11);
  // The low half 0xFFF6 is -10 as a signed 16-bit number. The sign must not spill into the upper
  // half, so the reader has to return the same 32 bits.
  SycItem neg = SycItemMake(SYC_PARAM, (MOD_PITCH << 16) | 0xFFF6);
  SycPut(w, &neg);
  SykCloseOut(w);
  // The leading 8 is the marker item put ahead of the first item. The results of SycPut() above do
  // not count it, and the reader below never delivers it.
  EXPECT_EQ(fs::file_size(path("items")), 8u + 8u + 11u + 8u);

  SycTask* r = te.task(SYC_ITF_FD_NREG, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("items").c_str()), 1);
  // The task asked for the non-regular method; opening looks at what the file really is and
  // corrects the method.
  EXPECT_EQ(r->in_method, SYC_ITF_FD);  // a regular file
  SycItem a = SycGet(r);
  EXPECT_EQ(a.kind, SYC_SIL);
  EXPECT_EQ(SycItemValue(a), 250);
  SycItem b = SycGet(r);
  EXPECT_EQ(b.kind, SYC_TXT);
  EXPECT_EQ(b.length, 7);
  // The value stays 0 until the payload is taken: SycGet() reads the head only, and SycKeep() then
  // fetches the bytes into a block that SycRelease() gives back.
  EXPECT_EQ(b.value, 0);
  ASSERT_EQ(SycKeep(r, &b), 7);
  EXPECT_EQ(std::memcmp(SycItemPayload(b), "bonjour", 7), 0);
  SycRelease(r, &b);
  EXPECT_EQ(SycItemValue(SycGet(r)), (MOD_PITCH << 16) | 0xFFF6);
  SycItem end = SycGet(r);
  // The writer put no end item; the reader makes this one itself when the file runs out.
  EXPECT_EQ(end.kind, SYC_FIN);
  EXPECT_EQ(SycItemValue(end), 2);
}

TEST_F(SycFdTest, UntakenPayloadSkippedOnAFileAndOnAPipe) {
  TestEngine te;
  SycTask* w = te.task(SYC_ITF_NULL, SYC_ITF_FD);
  ASSERT_EQ(SykOpenOut(w, path("items").c_str()), 1);
  char text[600];
  std::memset(text, 'x', sizeof text);
  SycItem big = SycItemWithPayload(SYC_TXT, sizeof text, text);
  SycPut(w, &big);
  SycItem sil = SycItemMake(SYC_SIL, 5);
  SycPut(w, &sil);
  SykCloseOut(w);

  // Regular file: a seek.
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("items").c_str()), 1);
  EXPECT_EQ(SycGet(r).kind, SYC_TXT);
  char part[10];
  // 590 of the 600 bytes are still unread here. The next SycGet() must step over exactly those, or
  // it would take text bytes for an item head.
  EXPECT_EQ(SycRead(r, part, 10), 10);  // part of it only
  EXPECT_EQ(SycItemValue(SycGet(r)), 5);

  // Pipe: read and discarded in pieces.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Marker, text head, text and silence item: 620 bytes in all.
  std::vector<char> bytes(8 + 4 + 600 + 8);
  {
    std::ifstream in(path("items"), std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The whole stream goes in before anybody reads, which works in one thread because 620 bytes fit
  // in the pipe's buffer. Closing the write end afterwards is what lets the reader see an end.
  ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  SycTask* p = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  // Opening this name gives the task a descriptor of its own on the same pipe, so the test can
  // close fds[0] once the open has succeeded.
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  ASSERT_EQ(SykOpenIn(p, name.c_str()), 1);
  ::close(fds[0]);
  EXPECT_EQ(p->in_method, SYC_ITF_FD_NREG);
  // Nothing of the payload is read this time, so the next SycGet() has all 600 bytes to discard.
  EXPECT_EQ(SycGet(p).kind, SYC_TXT);
  EXPECT_EQ(SycItemValue(SycGet(p)), 5);
  EXPECT_EQ(SycGet(p).kind, SYC_FIN);
}

TEST_F(SycFdTest, EmptyNonBlockingPipeGivesNullThenOneNip) {
  TestEngine te;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  uint8_t wire[8];
  // The item is in the machine's own byte order and has no marker before it; such a stream is read
  // as it stands.
  kvx::store_native<int16_t>(wire, SYC_SIL);
  kvx::store_native<int16_t>(wire + 2, 0);
  kvx::store_native<int32_t>(wire + 4, 40);
  ASSERT_EQ(::write(fds[1], wire, 8), 8);
  SycTask* r = te.task(SYC_ITF_NBLK, SYC_ITF_NULL);
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  ASSERT_EQ(SykOpenIn(r, name.c_str()), 1);
  ::close(fds[0]);

  EXPECT_EQ(SycGet(r).kind, SYC_SIL);
  const auto start = std::chrono::steady_clock::now();
  // The pipe is empty but its write end is still open, so this is "nothing yet" and not an end.
  EXPECT_EQ(SycGet(r).kind, SYC_NULL);
  int nips = 0;
  // Polls every 20 ms for 600 ms. The idle report may not come before 240 ms, and the loop runs
  // long enough after that to catch a second, unwanted one.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(600)) {
    SycItem item = SycGet(r);
    if (item.kind == SYC_NIP) {
      ++nips;
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(240));
    } else {
      EXPECT_EQ(item.kind, SYC_NULL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(nips, 1);
  EXPECT_EQ(r->input_idle, 1);

  // Data again: the next wait reports again.
  ASSERT_EQ(::write(fds[1], wire, 8), 8);
  // Cleared by hand, so that the check after the read shows that a read which finds data does not
  // set it again.
  r->input_idle = 0;
  EXPECT_EQ(SycGet(r).kind, SYC_SIL);
  EXPECT_EQ(r->input_idle, 0);
  ::close(fds[1]);
  // With the write end closed, the same empty pipe now reads as ended.
  EXPECT_EQ(SycGet(r).kind, SYC_FIN);
}

TEST_F(SycFdTest, BigEndianStreamIsConvertedAfterAZeroMarker) {
  std::vector<uint8_t> bytes;
  be_head(bytes, SYC_C_BOUT, 0);
  be_value(bytes, 0);
  be_head(bytes, SYC_SIL, 0);
  be_value(bytes, 500);
  // The 12 bytes are a count (2), two characters (2), two 16-bit numbers (4), two single bytes (2)
  // and a last 16-bit number (2).
  be_head(bytes, SYC_PHO, 12);  // one point
  be16(bytes, 1);
  bytes.push_back('a');
  bytes.push_back(' ');
  be16(bytes, 100);
  be16(bytes, 200);
  bytes.push_back(50);
  bytes.push_back(5);
  be16(bytes, -3);
  be_head(bytes, SYC_TXT, 2);
  bytes.push_back('h');
  bytes.push_back('i');
  be_head(bytes, SYC_SGM, 0);
  be_value(bytes, (SYC_SGM_MOT << 16) | 12);
  write_bytes(path("be"), bytes);

  TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("be").c_str()), 1);
  SycItem sil = SycGet(r);
  EXPECT_EQ(sil.kind, SYC_SIL);  // the marker is never delivered
  EXPECT_EQ(SycItemValue(sil), 500);

  SycItem pho = SycGet(r);
  ASSERT_EQ(pho.kind, SYC_PHO);
  ASSERT_EQ(pho.length, 12);
  uint8_t rec[12];
  // Taken in two parts, 4 then 8 bytes, to show that the converted record can be read piecemeal
  // like any other payload.
  ASSERT_EQ(SycRead(r, rec, 4), 4);
  ASSERT_EQ(SycRead(r, rec + 4, 8), 8);
  EXPECT_EQ(kvx::load_native<int16_t>(rec), 1);
  EXPECT_EQ(kvx::load_native<int16_t>(rec + 4), 100);
  EXPECT_EQ(kvx::load_native<int16_t>(rec + 6), 200);
  // Single bytes keep their place and value; only the 16-bit fields around them are swapped.
  EXPECT_EQ(rec[8], 50);
  EXPECT_EQ(static_cast<int8_t>(rec[9]), 5);
  EXPECT_EQ(kvx::load_native<int16_t>(rec + 10), -3);

  SycItem txt = SycGet(r);
  ASSERT_EQ(SycKeep(r, &txt), 2);
  EXPECT_EQ(std::memcmp(SycItemPayload(txt), "hi", 2), 0);
  SycRelease(r, &txt);
  SycItem sgm = SycGet(r);
  EXPECT_EQ(sgm.kind, SYC_SGM);
  EXPECT_EQ(SycItemValue(sgm), (SYC_SGM_MOT << 16) | 12);
  EXPECT_EQ(SycGet(r).kind, SYC_FIN);
}

TEST_F(SycFdTest, NonZeroMarkerLeavesTheStreamAsItIs) {
  std::vector<uint8_t> bytes;
  be_head(bytes, SYC_C_BOUT, 0);
  be_value(bytes, 1);
  be_head(bytes, SYC_SIL, 0);
  be_value(bytes, 500);
  write_bytes(path("be1"), bytes);

  TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("be1").c_str()), 1);
  SycItem item = SycGet(r);
  // The marker is still swallowed, but the bytes after it are not converted: 500 is 0x000001F4 and
  // comes back as 0xF4010000.
  EXPECT_EQ(item.kind, static_cast<int16_t>(kvx::bswap16(SYC_SIL)));
  EXPECT_EQ(SycItemValue(item), static_cast<int32_t>(kvx::bswap32(500)));
}

TEST_F(SycFdTest, UntakenPayloadOfTheOtherOrderIsFreedAndSkipped) {
  std::vector<uint8_t> bytes;
  be_head(bytes, SYC_C_BOUT, 0);
  be_value(bytes, 0);
  be_head(bytes, SYC_TXT, 3);
  // Were these three bytes not skipped, the next head would be read starting at 'a'.
  bytes.insert(bytes.end(), {'a', 'b', 'c'});
  be_head(bytes, SYC_SIL, 0);
  be_value(bytes, 9);
  write_bytes(path("be2"), bytes);
  TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("be2").c_str()), 1);
  EXPECT_EQ(SycGet(r).kind, SYC_TXT);
  EXPECT_EQ(SycItemValue(SycGet(r)), 9);
}

TEST_F(SycFdTest, NegativeLengthOnTheWireStopsTheInput) {
  std::vector<uint8_t> bytes(4);
  kvx::store_native<int16_t>(bytes.data(), SYC_TXT);
  // In memory a negative length marks a payload block that the item owns, as SycTake() leaves it;
  // on the wire it has no meaning. The head alone is enough for the refusal, so no payload
  // follows.
  kvx::store_native<int16_t>(bytes.data() + 2, -5);
  write_bytes(path("bad"), bytes);
  TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("bad").c_str()), 1);
  // The reader gets a null item and not an end; the failure shows in the task's status.
  EXPECT_EQ(SycGet(r).kind, SYC_NULL);
  EXPECT_EQ(r->status, 0x40u);
  EXPECT_NE(te.messages().find("-> item monstrueux sur stream d'entree.\n"), std::string::npos);
}

TEST_F(SycFdTest, PayloadsHoldingAddressesNeverLeaveTheProcess) {
  TestEngine te;
  SycTask* w = te.task(SYC_ITF_NULL, SYC_ITF_FD);
  ASSERT_EQ(SykOpenOut(w, path("out").c_str()), 1);
  uint8_t ref[16] = {};  // reference kind 0: a memory pointer
  SycItem item = SycItemWithPayload(SYC_UAC_REF, sizeof ref, ref);
  // A result of 0 means that nothing was written, not even the head.
  EXPECT_EQ(SycPut(w, &item), 0);
  uint8_t fac[24] = {};
  SycItem dut = SycItemWithPayload(SYC_DUT_HLP, sizeof fac, fac);
  EXPECT_EQ(SycPut(w, &dut), 0);
  // The item only borrows ref, so changing the array changes what the same item sends next.
  ref[0] = 3;  // reference kind 3: a file name, no address
  EXPECT_EQ(SycPut(w, &item), 4 + 16);
  // A unit factor item of source -1 carries an offset into static data, not
  // an address (docs/design.md): it leaves the process.
  fac[4] = 0xFF;
  SycItem fac_item = SycItemWithPayload(SYC_UAC_FAC, sizeof fac, fac);
  EXPECT_EQ(SycPut(w, &fac_item), 4 + 24);
  SykCloseOut(w);
  EXPECT_EQ(fs::file_size(path("out")), 8u + 4u + 16u + 4u + 24u);
  // Holding back an item is not an error: the status stays clear and the output goes on working.
  EXPECT_EQ(w->status, 0u);
}

TEST_F(SycFdTest, PurgeOfARegularFileGoesToItsEnd) {
  TestEngine te;
  SycTask* w = te.task(SYC_ITF_NULL, SYC_ITF_FD);
  ASSERT_EQ(SykOpenOut(w, path("items").c_str()), 1);
  for (int i = 0; i < 4; ++i) {
    SycItem sil = SycItemMake(SYC_SIL, i);
    SycPut(w, &sil);
  }
  SykCloseOut(w);
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  ASSERT_EQ(SykOpenIn(r, path("items").c_str()), 1);
  // One of the four items is read and three are left, so without the purge the next read would
  // give another silence.
  EXPECT_EQ(SycGet(r).kind, SYC_SIL);
  SycPurge(r, 3);
  EXPECT_EQ(SycGet(r).kind, SYC_FIN);
}

TEST_F(SycFdTest, OpenFailuresAndDoubleOpens) {
  TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  EXPECT_EQ(SykOpenIn(r, path("missing").c_str()), 0);
  EXPECT_NE(te.messages().find("-> impossible to open  "), std::string::npos);
  // The failed open left the task closed, so it can be opened again; a null name means standard
  // input.
  ASSERT_EQ(SykOpenIn(r, nullptr), 1);  // standard input
  EXPECT_EQ(SykOpenIn(r, "x"), 0);
  EXPECT_NE(te.messages().find("-> try to open ( \"x\")  yet opened input.\n"), std::string::npos);

  // This method is accepted for an input, as in the first test, but not for an output.
  SycTask* w = te.task(SYC_ITF_NULL, SYC_ITF_FD_NREG);
  EXPECT_EQ(SykOpenOut(w, path("o").c_str()), 0);
  EXPECT_NE(te.messages().find("-> erreur interne, methode de transfert inconnue (1).\n"), std::string::npos);
}

}  // namespace
