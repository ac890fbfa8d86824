// Item kind names, byte-order conversion, the text form of items and the
// plain-line reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

// A plain input line over a string.
class PlainInput {
 public:
  // Keeps its own copy of the text, because the stream reads from that buffer for as long as the
  // object lives.
  PlainInput(TestEngine& te, const std::string& text) : text_(text) {
    task_ = te.task(SYC_ITF_EXT, SYC_ITF_NULL);
    // The reader keeps its state in this structure from one call to the next, so it starts zeroed
    // before the stream is set.
    std::memset(&in_, 0, sizeof in_);
    in_.stream = fmemopen(text_.data(), text_.size(), "r");
  }
  // The object owns the stream and closes it here, in the destructor body, while the buffer under
  // it still exists.
  ~PlainInput() { std::fclose(in_.stream); }
  SycItem next() { return plain_read_item(task_, &in_); }
  // Copies SycItemSize bytes, so the result can be compared after further reads. It is meant for
  // items with a payload; callers check the length first where an item may carry a plain value.
  std::vector<uint8_t> payload(const SycItem& item) const {
    const uint8_t* p = SycItemPayload(item);
    return std::vector<uint8_t>(p, p + SycItemSize(item));
  }

 private:
  // Must not be changed after construction: a reallocation would leave the stream on freed memory.
  std::string text_;
  SycTask* task_;
  SycPlainIn in_;
};

TEST(ItemKindNameTest, NamedAndUnnamed) {
  TestEngine te;
  EXPECT_STREQ(item_kind_name(te.get(), SycItemMake(SYC_HNM_SIG, 0)), "SYC_HNM_SIG");
  EXPECT_STREQ(item_kind_name(te.get(), SycItemMake(F_SYC_C_NONACC, 0)), "F_SYC_C_NONACC");
  // Names for unnamed kinds are written into one shared buffer, so this one has to be checked
  // before the next call overwrites it.
  const char* first = item_kind_name(te.get(), SycItemMake(44, 0));
  EXPECT_STREQ(first, "SYC_?_44");
  const char* second = item_kind_name(te.get(), SycItemMake(-7, 0));
  EXPECT_EQ(first, second);  // the same buffer
  EXPECT_STREQ(second, "SYC_?_-7");
}

TEST(ItemSwapTest, ValueWordsAndPayloads) {
  // This item states a byte order, so the conversion sets it to 1, shown as "petit-boutien" in the
  // text form, where reversing the bytes of 7 would give 0x07000000.
  SycItem bout = SycItemMake(SYC_C_BOUT, 7);
  item_swap(&bout);
  EXPECT_EQ(SycItemValue(bout), 1);

  SycItem sil = SycItemMake(SYC_SIL, 0x01020304);
  item_swap(&sil);
  EXPECT_EQ(SycItemValue(sil), 0x04030201);

  uint8_t param_payload[4] = {1, 2, 3, 4};
  SycItem param = SycItemWithPayload(SYC_PARAM, 4, param_payload);
  // For an item with a payload the value field holds the payload's address. Reversing it like a
  // number would leave a pointer to nowhere.
  const intptr_t before = param.value;
  item_swap(&param);
  EXPECT_EQ(param.value, before);

  // The bytes are in big-endian order with a point count of 0. The 0x64 at offset 5 would move to
  // offset 4 if the fields behind the count were converted as well.
  uint8_t pho[12] = {0x00, 0x00, 'a', ' ', 0x00, 0x64, 0x00, 0xC8, 1, 2, 3, 4};
  SycItem empty_pho = SycItemWithPayload(SYC_PHO, 12, pho);
  item_swap(&empty_pho);  // count 0 after conversion: only the count changes
  EXPECT_EQ(pho[5], 0x64);

  // Fields of different widths follow each other: 16-bit at offsets 0 and 2, 32-bit at offset 4,
  // and 16-bit again from offset 8. A wrong width anywhere would shift or mix the values checked
  // below.
  uint8_t cmd[14] = {0, 1, 0, 2, 0, 0, 0, 9, 0, 1, 0, 2, 0, 3};
  SycItem cmdinit = SycItemWithPayload(SYC_CMDINIT, 14, cmd);
  item_swap(&cmdinit);
  EXPECT_EQ(kvx::load_native<int16_t>(cmd), 1);
  EXPECT_EQ(kvx::load_native<uint32_t>(cmd + 4), 9u);
  EXPECT_EQ(kvx::load_native<int16_t>(cmd + 12), 3);

  // The value holds two 16-bit halves that are converted separately: 0x0100 becomes 1 and 0x0200
  // becomes 2, each in its place. Reversing all four bytes would exchange the halves and give
  // 0x00020001.
  SycItem cmd_value = SycItemMake(SYC_CMDINIT, 0x01000200);
  item_swap(&cmd_value);
  EXPECT_EQ(SycItemValue(cmd_value), 0x00010002);

  // A count larger than the payload converts only the points that are there.
  uint8_t short_pho[10] = {0x00, 0x05, 'a', ' ', 0, 1, 0, 2, 9, 9};
  // The record head takes 8 bytes and a point takes 4, so 10 bytes hold no whole point although
  // the count says 5. The count itself is converted, and the two bytes left over stay as they
  // were.
  SycItem trunc = SycItemWithPayload(SYC_PHO, 10, short_pho);
  item_swap(&trunc);
  EXPECT_EQ(kvx::load_native<int16_t>(short_pho), 5);
  EXPECT_EQ(short_pho[8], 9);
}

// An item paired with its complete text form, as rendered with the kind name and the payload
// shown.
struct TextCase {
  SycItem item;
  const char* text;
};

TEST(ItemToTextTest, ValueKinds) {
  TestEngine te;
  // Many kinds pack two numbers into the value: a code in the high 16 bits and a number in the low
  // 16. The low half can be signed, so 0xFFF6 shows as -10. Codes without a name appear as a
  // number or a question mark. A short text can sit in the value itself, low byte first: 0x68 and
  // 0x69 give "hi". The last case has a length of 5 but a null address, and nothing is read
  // through it.
  const TextCase cases[] = {
      {SycItemMake(SYC_SGM, (SYC_SGM_MOT << 16) | 12), "SYC_SGM          MOT # 12"},
      {SycItemMake(SYC_SGM, (99 << 16) | 3), "SYC_SGM          99 # 3"},
      {SycItemMake(SYC_PARAM, (MOD_MARK << 16) | 3), "SYC_PARAM        MOD_MARK  # 3"},
      {SycItemMake(SYC_PARAM, (MOD_PITCH << 16) | 0xFFF6), "SYC_PARAM        MOD_PITCH # -10"},
      {SycItemMake(SYC_PARAM, (99 << 16) | 1), "SYC_PARAM        SAP?99 # 1"},
      {SycItemMake(SYC_FIN, 2), "SYC_FIN          STREAM "},
      {SycItemMake(SYC_FIN, 0x30), "SYC_FIN          ERR (0x30)"},
      {SycItemMake(SYC_C_BOUT, 1), "SYC_C_BOUT       petit-boutien"},
      {SycItemMake(SYC_LANG, 13), "SYC_LANG         Hollandais"},
      {SycItemMake(SYC_LANG, 6), "SYC_LANG         ? (# 6)"},
      {SycItemMake(SYC_ALPHA, 27), "SYC_ALPHA        Russian Code Page 1251"},
      {SycItemMake(SYC_SIL, 500), "SYC_SIL          500 ms"},
      {SycItemMake(SYC_NOP, 4), "SYC_NOP          (0 / 4)"},
      {SycItemMake(SYC_NIP, 0), "SYC_NIP          "},
      {SycItemMake(SYC_TXT, 0x00006968), "SYC_TXT          {hi}"},
      {SycItemMake(SYC_SWITCH_TXT, (8 << 16) | 2), "SYC_SWITCH_TXT   Switch SAPI d'\xe9pellation  = 2"},
      {SycItemMake(SYC_SWITCH_TXT, 1 << 16), "SYC_SWITCH_TXT   Scientifique"},
      {SycItemMake(SYC_CMDINIT, (2 << 16) | 1), "SYC_CMDINIT      {SYC_CINIT_SOCKOUT_ANSW, SYC_CMD_REQ (application)}"},
      {SycItemMake(SYC_CMDINIT, (7 << 16) | 9), "SYC_CMDINIT      {?, ?}"},
      {SycItemMake(SYC_PREPROC, (48 << 16) | 4), "SYC_PREPROC      PHR # 4"},
      {SycItemMake(SYC_C_UAC, 897), "SYC_C_UAC        UAC polyphones"},
      {SycItemMake(F_SYC_C_DECODE_SPE, 0), "F_SYC_C_DECODE_SPE Pas de decodage \"[number]\""},
      {SycItemMake(SYC_PRE_SELECT, 5), "SYC_PRE_SELECT   {minNbRep = 5}"},
      {SycItemMake(300, -4), "SYC_?_300        -4"},
      {SycItem{SYC_TXT, 5, 0}, "SYC_TXT          (5 -> ?)"},
  };
  for (const TextCase& c : cases) EXPECT_STREQ(item_to_text(te.get(), c.item, 1, 1), c.text) << c.text;
  // With the third argument 0 the kind name and its padding are left out, but the space before the
  // value stays.
  EXPECT_STREQ(item_to_text(te.get(), SycItemMake(SYC_SIL, 5), 0, 1), " 5 ms");
}

TEST(ItemToTextTest, PayloadKinds) {
  TestEngine te;
  // SYC_C_SIG: rate, -, -, bits, order, coding, -.
  uint8_t sig[28] = {};
  kvx::store_native<uint32_t>(sig, 16000);
  kvx::store_native<uint32_t>(sig + 12, 16);
  // Order 0 is the part shown as "gros-boutien", and coding 3 further down is the one shown as
  // "lineaire".
  kvx::store_native<uint32_t>(sig + 16, 0);
  kvx::store_native<uint32_t>(sig + 20, 3);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_C_SIG, 28, sig), 1, 1),
               "SYC_C_SIG        lineaire 16 bits 16000Hz (gros-boutien)");

  // SYC_PREPROC with strings.
  uint8_t pre[32] = {};
  // The fields are number 7, code 34 (shown as LXM), string count 2, then one 16-bit offset per
  // string, counted from the start of the payload. Offset 12 leads to "mot", whose NUL is the last
  // of the 16 bytes, and offset 0 stands for an empty string.
  kvx::store_native<int16_t>(pre, 7);
  kvx::store_native<int16_t>(pre + 2, 34);
  kvx::store_native<int16_t>(pre + 4, 2);
  kvx::store_native<int16_t>(pre + 6, 12);
  kvx::store_native<int16_t>(pre + 8, 0);
  std::memcpy(pre + 12, "mot", 4);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_PREPROC, 16, pre), 1, 1),
               "SYC_PREPROC      LXM # 7 {mot} {}");

  // Helper record with escaping.
  uint8_t hlp[40] = {};
  // String offsets count from the end of the 20-byte head: offset 1 is byte 21 and offset 5 is
  // byte 25. The zero byte at 20 serves as the empty string, so parts with offset 0 are not shown.
  // The payload ends at 27, right after the NUL of "N".
  kvx::store_native<uint16_t>(hlp + 0, 1);
  kvx::store_native<uint16_t>(hlp + 8, 5);
  kvx::store_native<uint16_t>(hlp + 16, 0xFFFF);
  // Shown in binary, so 5 appears as 101.
  hlp[18] = 5;
  // A colon closes each part in the text form, so the one inside the word has to come out as "\:"
  // for the reader to tell them apart.
  std::memcpy(hlp + 21, "a:b", 4);
  std::memcpy(hlp + 25, "N", 2);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_LNGST, 27, hlp), 1, 1),
               "SYC_LNGST        {word=a\\:b:tag=N:proso=%:uc_casse=101:}");

  // SYC_UAC_FAC: 2 points.
  uint8_t fac[16 + 8 + 8] = {};
  kvx::store_native<int32_t>(fac, 12);
  fac[5] = 2;
  kvx::store_native<int16_t>(fac + 6, 2);
  // Behind the 16-byte head come the floats of both points, then two integers. The text form puts
  // the first integer before the bracket and the second after it.
  kvx::store_native<float>(fac + 16, 1.5f);
  kvx::store_native<float>(fac + 20, 2.5f);
  kvx::store_native<int32_t>(fac + 24, 10);
  kvx::store_native<int32_t>(fac + 28, 20);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_UAC_FAC, sizeof fac, fac), 1, 1),
               "SYC_UAC_FAC      (10 [ 1.5 2.5 ] 20) # 12/0 a suivre");

  // SYC_UAC_ID with its count clamped to the payload.
  uint8_t uid[12] = {};
  // The count claims 30 numbers, which would need 4 + 30 * 4 = 124 bytes. The 12 bytes present
  // hold two, and just those are shown.
  kvx::store_native<int16_t>(uid, 30);
  kvx::store_native<int16_t>(uid + 2, 1);
  kvx::store_native<int32_t>(uid + 4, 77);
  kvx::store_native<int32_t>(uid + 8, 78);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_UAC_ID, 12, uid), 1, 1),
               "SYC_UAC_ID        #   77    78 / 1");

  // Phoneme record whose first value carries the flag 8192.
  uint8_t pho[16] = {};
  kvx::store_native<int16_t>(pho, 2);
  pho[2] = 'a';
  pho[3] = 'x';
  // The points store changes, so the values add up: the first goes 100, 105, 102 and the second
  // 50, 51, 53. The flag is taken off before adding. With it set, the first value shows as 0 up to
  // the last point, where the sum of 102 appears.
  kvx::store_native<int16_t>(pho + 4, 8192 + 100);
  kvx::store_native<int16_t>(pho + 6, 50);
  pho[8] = 10;
  pho[9] = 5;
  kvx::store_native<int16_t>(pho + 10, 1);
  pho[12] = 90;
  pho[13] = static_cast<uint8_t>(-3);
  kvx::store_native<int16_t>(pho + 14, 2);
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_PHO, 16, pho), 1, 1),
               "SYC_PHO          ax [0,50]  10 [   0,51]  90 [102,53]");

  // Not deep: the payload is not rendered.
  char text[] = "abc";
  // The text holds the payload's address, which differs between runs, so the comparison stops at
  // "0x".
  const std::string shallow = item_to_text(te.get(), SycItemWithPayload(SYC_TXT, 3, text), 1, 0);
  EXPECT_EQ(shallow.rfind("SYC_TXT          (3 -> 0x", 0), 0u);
  // A final NUL and newline are not shown.
  char line[] = "abc\n";
  // The length of 5 takes in the newline and the NUL, and both are dropped from the rendered text.
  EXPECT_STREQ(item_to_text(te.get(), SycItemWithPayload(SYC_WORD, 5, line), 1, 1), "SYC_WORD         {abc}");
}

TEST(ItemToTextTest, LongRenderingsStayWithinTheLine) {
  TestEngine te;
  std::vector<uint8_t> pre(4000, 0);
  kvx::store_native<int16_t>(pre.data() + 4, 1000);
  // All 1000 offsets point to the same string of 1000 letters, asking for about a million
  // characters. The offset table ends at byte 2006, below the string at 2100, and the zeros from
  // byte 3100 on end the string. The rendering must stop one short of the line size and report the
  // overflow.
  for (int k = 0; k < 1000; ++k) kvx::store_native<int16_t>(pre.data() + 6 + 2 * k, 2100);
  std::memset(pre.data() + 2100, 'w', 1000);
  const char* line = item_to_text(te.get(), SycItemWithPayload(SYC_PREPROC, 4000, pre.data()), 1, 1);
  EXPECT_EQ(std::strlen(line), static_cast<size_t>(SYC_TEXT_LINE_SIZE - 1));
  EXPECT_NE(te.messages().find("MAX_VALEUR_LENGTH overflow in global/appl/appl. CRASH DOWN!!!\n"), std::string::npos);
}

// Lines that read back to the same item after a trip through the text form.
TEST(PlainRoundTripTest, EveryReadableKind) {
  // The lines are in the short form a user may type, while the text form adds padding and signs
  // such as "#". Each line is read, rendered and read again, so the reader has to accept both
  // forms. The second item is compared with the first, not with the typed line.
  const char* lines[] = {
      "SYC_SGM MOT 12",
      "SYC_SGM 99",
      "SYC_TXT {bonjour le monde}",
      "SYC_ORTHO {ortho}",
      "SYC_PTM_WORD {mot}",
      "SYC_PTM_SEPR {,}",
      "SYC_EXCEPT_ORTHO {x}",
      "SYC_EXCEPT_PHONE {y}",
      "SYC_SIG_FILE {a.sig}",
      "SYC_VOX_NAME {v1}",
      "SYC_GRAPHON {g}",
      "SYC_ALL_TRAN {t}",
      "SYC_ALL_PARS {p}",
      "SYC_ALL_PRE_SEPR {s}",
      "SYC_ALL_MOR_SEPR {s}",
      "SYC_ALL_PRE_WORD {w}",
      "SYC_ALL_MOR_WORD {w}",
      "SYC_ESP_FRA {e}",
      "SYC_WORD {w}",
      "SYC_PUNCT {.}",
      "SYC_TAG {N}",
      "SYC_XSC {bOZuR}",
      "SYC_ALPHA iso",
      "SYC_ALPHA dos",
      "SYC_VOX fr1",
      "SYC_VOX en2",
      "SYC_LNGST {word=a\\:b:punct=,:eos=yes:tag=N:xsc=x:bracket=(:comment=_UNKNOWN_:}",
      "SYC_PRO abc,5,3",
      "SYC_PRO abc,5",
      "SYC_PHO a",
      "SYC_PHO ab [100,200] 10 [110,190] 50 [100,300]",
      "SYC_PHO_PROSO a [500,0] 20 [500,-7]",
      "SYC_CRY 5 7",
      "SYC_SIL 250",
      "SYC_SUPSIL 0",
      "SYC_FLUSH",
      "SYC_FLUSH 3",
      "SYC_PARAM MOD_PITCH -10",
      "SYC_PARAM MOD_VOLUM 20",
      "SYC_PROMPT 4",
      "SYC_ALL_ACC_WORD 1",
      "SYC_ALL_ACCNT 2",
      "SYC_ALL_GRAPH 3",
      "SYC_ALL_GROUP 4",
      "SYC_ALL_CONST 5",
      "SYC_ALL_PHRID 6",
      "SYC_PAROLA {dites:(x)}",
      "SYC_DEF_SPELL [a,1] [b,2]",
  };
  TestEngine te;
  // SYC_VOX lines are looked up by name in the engine's voice table. Without these two entries the
  // lines for fr1 and en2 would be refused.
  te.get()->voice_count = 2;
  te.get()->voice_names[0] = "fr1";
  te.get()->voice_names[1] = "en2";
  for (const char* line : lines) {
    PlainInput first(te, std::string(line) + "\n");
    SycItem a = first.next();
    ASSERT_NE(a.kind, SYC_FIN) << line << "\n" << te.messages();
    // An item of length 0 carries its value directly and has no payload to copy.
    const std::vector<uint8_t> pa = a.length ? first.payload(a) : std::vector<uint8_t>();
    // Held as a string of its own, because it is used as the second input and in the failure
    // messages below.
    const std::string text = item_to_text(te.get(), a, 1, 1);
    PlainInput second(te, text + "\n");
    SycItem b = second.next();
    EXPECT_EQ(b.kind, a.kind) << line << " -> " << text;
    EXPECT_EQ(b.length, a.length) << line << " -> " << text;
    if (a.length == 0) {
      EXPECT_EQ(SycItemValue(b), SycItemValue(a)) << line << " -> " << text;
    } else {
      EXPECT_EQ(second.payload(b), pa) << line << " -> " << text;
    }
  }
  // A refused line is skipped with this message, so its absence shows that both readings of all
  // the lines were accepted.
  EXPECT_EQ(te.messages().find("nosy line ignored"), std::string::npos) << te.messages();
}

TEST(PlainReadTest, Examples) {
  TestEngine te;
  PlainInput in(te, "SYC_SGM MOT 12\nSYC_SGM 99\n");
  EXPECT_EQ(SycItemValue(in.next()), (20 << 16) | 12);
  EXPECT_EQ(SycItemValue(in.next()), 99 << 16);
  EXPECT_EQ(in.next().kind, SYC_FIN);
  // Reading again after the end is allowed: it gives another SYC_FIN and logs the message checked
  // below.
  EXPECT_EQ(in.next().kind, SYC_FIN);
  EXPECT_NE(te.messages().find("Lecture plain sur stream ferm\xe9.\n"), std::string::npos);
}

TEST(PlainReadTest, EleventhPhonemePointIsAddedIntoTheTenth) {
  TestEngine te;
  std::string line = "SYC_PHO a [100,0]";
  // Point k lies at position 5k with the values 100 + k and k, so each step changes both values by
  // 1 and a merged step is easy to recognise.
  for (int k = 1; k <= 11; ++k) line += " " + std::to_string(k * 5) + " [" + std::to_string(100 + k) + "," + std::to_string(k) + "]";
  PlainInput in(te, line + "\n");
  SycItem pho = in.next();
  ASSERT_EQ(pho.kind, SYC_PHO);
  // An 8-byte head and ten points of 4 bytes make 48 bytes; the eleventh point gets no room of its
  // own.
  ASSERT_EQ(pho.length, 8 + 10 * 4);
  const std::vector<uint8_t> rec = in.payload(pho);
  EXPECT_EQ(kvx::load_native<int16_t>(rec.data()), 10);
  // A point stores the change from the one before it. Merging keeps the last position, 55, and
  // adds the two changes, 1 + 1 = 2, so the curve still ends at the values 111 and 11.
  const uint8_t* tenth = rec.data() + 8 + 9 * 4;
  EXPECT_EQ(tenth[0], 55);                                // the last position
  EXPECT_EQ(static_cast<int8_t>(tenth[1]), 2);            // 111 - 109
  EXPECT_EQ(kvx::load_native<int16_t>(tenth + 2), 2);     // 11 - 9
  // The last 12 characters are the text of the final point, which shows the end values restored
  // from the summed changes.
  EXPECT_STREQ(item_to_text(te.get(), pho, 0, 1) + std::strlen(item_to_text(te.get(), pho, 0, 1)) - 12, " 55 [111,11]");
}

TEST(PlainReadTest, TextLines) {
  TestEngine te;
  // With its newline this line has 601 bytes. The reader returns at most 511 at a time, so the
  // rest of 90 bytes arrives as a second text item, and that one carries the newline.
  const std::string long_line(600, 'z');
  PlainInput in(te, "plain text\n" + long_line + "\nlast");
  SycItem a = in.next();
  EXPECT_EQ(a.kind, SYC_TXT);
  EXPECT_EQ(a.length, 11);  // with its newline
  SycItem b = in.next();
  EXPECT_EQ(b.length, 511);  // the first piece has no newline
  EXPECT_EQ(SycItemPayload(b)[510], 'z');
  SycItem c = in.next();
  EXPECT_EQ(c.length, 600 - 511 + 1);
  EXPECT_EQ(SycItemPayload(c)[c.length - 1], '\n');
  SycItem d = in.next();
  // The reader does not add the missing newline, so a length one short tells that the text ended
  // without one.
  EXPECT_EQ(d.length, 4);  // no newline at the end of the file
  EXPECT_EQ(in.next().kind, SYC_FIN);
}

// A line to be refused, without its newline, and a fragment to look for in the engine's messages.
struct RefusedCase {
  const char* line;
  const char* message;
};

TEST(PlainReadTest, RefusedLinesAreReportedAndSkipped) {
  // Some lines are refused for a value out of range and not for their form. In the phoneme line
  // that goes from 100 to 300, the change of 200 does not fit the signed byte that stores it.
  // "abc" is too long for the two-character name field of the record.
  const RefusedCase cases[] = {
      {"SYC_TXT no braces", "text item  -> SYC_TXT not acceptable, "},
      {"SYC_ALPHA ebcdic", "item code alpha-> ebcdic non acceptable, "},
      {"SYC_VOX nobody", "item param voix -> nobody non acceptable, "},
      {"SYC_SIL 0", "incorrect item SYC_SIL , "},
      {"SYC_SUPSIL -1", "incorrect item SYC_SUPSIL , "},
      {"SYC_FLUSH x", "incorrect item SYC_FLUSH , "},
      {"SYC_PARAM MOD_MARK 1", "item MOD_MARK not acceptable, "},
      {"SYC_PROMPT", " incorrect item SYC_PROMPT, "},
      {"SYC_ALL_PHRID x", "item SYC_ALL_PHRID incorrect, "},
      {"SYC_PAROLA no", "item SYC_PAROLA -> SYC_PAROLA not acceptable, "},
      {"SYC_NULL", "item SYC_NULL non acceptable, "},
      {"SYC_FIN 2", "item SYC_FIN not acceptable, "},
      {"SYC_SWITCH 1", "ignored item SYC_SWITCH , "},
      {"SYC_LANG 1", "item SYC_LANG ignored, "},
      {"SYC_XXX_HLP {}", "item SYC_XXX_HLP ignored, "},
      {"SYC_FRA_HLP {}", "item SYC_FRA_HLP ignored, "},
      {"SYC_BOGUS", " incorrect code SYC (SYC_BOGUS), "},
      {"SYC_LNGST {=x:}", "item SYC_LNGST -> =x: non acceptable, "},
      {"SYC_LNGST word=x", "item textuel -> SYC_LNGST non acceptable, "},
      {"SYC_PHO a [1001,0]", "ligne SYC_PHO incorrecte (ignoree) :\nSYC_PHO\t a [1001,0]\n"},
      {"SYC_PHO a [100,0] 10 [300,0]", "ligne SYC_PHO incorrecte (ignoree) :\n"},
      {"SYC_PHO abc", "ligne SYC_PHO incorrecte (ignoree) :\n"},
  };
  for (const RefusedCase& c : cases) {
    // A new engine for each case keeps the messages apart, so a match must come from this line.
    TestEngine te;
    // The valid line behind the refused one shows that reading goes on: a single call has to skip
    // the first line and return the silence.
    PlainInput in(te, std::string(c.line) + "\nSYC_SIL 7\n");
    SycItem item = in.next();
    EXPECT_EQ(item.kind, SYC_SIL) << c.line;
    EXPECT_NE(te.messages().find(c.message), std::string::npos) << c.line << "\n" << te.messages();
    EXPECT_NE(te.messages().find("nosy line ignored: ... "), std::string::npos) << c.line;
  }
}

TEST(PlainReadTest, HelperPartsNotReadAreDropped) {
  TestEngine te;
  // The text form can write a proso part, but the reader does not take it back. A second word part
  // is refused as well, so the first one stays.
  PlainInput in(te, "SYC_LNGST {word=a:proso=3:word=b:}\n");
  SycItem item = in.next();
  ASSERT_EQ(item.kind, SYC_LNGST);
  // The 20-byte head, the one-byte empty string behind it, and "a" with its NUL. The dropped parts
  // take no space.
  EXPECT_EQ(item.length, 20 + 1 + 2);
  EXPECT_NE(te.messages().find("item SYC_LNGST -> partie proso non acceptable\n"), std::string::npos);
  EXPECT_NE(te.messages().find("item SYC_LNGST -> partie word non acceptable\n"), std::string::npos);
}

}  // namespace
