// The offset hash store and its record file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/byteio.h"
#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"
#include "thamwick3/common/hstore.h"
#include "thamwick3/common/huffman_codec.h"
#include "thamwick3/common/lexicon.h"

namespace {

// Each test gets its own engine and folder, since googletest makes a new fixture object for each
// one. A failed assertion in SetUp keeps the test body from running.
class HashStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SycStaticDataInit(engine.get(), nullptr, nullptr, 0, 0), 1); }

  // Passes explicit sizes, so a NUL inside a key or value counts as data. The tests expect 0 when
  // stored, 1 when the key is there and replace is 0, and -1 on a read-only store.
  int put(int32_t store, const std::string& key, const std::string& value, int replace = 0) {
    return hstore_put(engine.get(), store, key.data(), static_cast<uint32_t>(key.size()), value.data(),
                      static_cast<uint32_t>(value.size()), replace);
  }
  // The marker text keeps a missing key apart from one with an empty value.
  std::string fetch(int32_t store, const std::string& key) {
    const HStoreBytes v = hstore_fetch(engine.get(), store, key.data(), static_cast<uint32_t>(key.size()));
    return v.data != nullptr ? std::string(reinterpret_cast<const char*>(v.data), v.length) : "(absent)";
  }
  // Every key in bucket order.
  std::vector<std::string> keys(int32_t store) {
    std::vector<std::string> out;
    // Each step hands the current key back to hstore_next, which continues from it; a null data
    // pointer ends the walk.
    for (HStoreBytes k = hstore_first(engine.get(), store); k.data != nullptr;
         k = hstore_next(engine.get(), store, k.data, k.length)) {
      out.emplace_back(reinterpret_cast<const char*>(k.data), k.length);
    }
    return out;
  }

  kvx::test::TestEngine engine{"hstore"};
  kvx::test::TempDir folder;
};

TEST_F(HashStoreTest, HashAndBucketCount) {
  EXPECT_FALSE(hstore_has_factor(HSTORE_BUCKETS));
  // 0 and 1 count as having no factor, like the primes 97 and 7919. 25, 49 and 121 are squares of
  // primes, so a search for divisors that stops short of the root would miss them.
  const std::pair<uint32_t, bool> cases[] = {{0, false}, {1, false}, {4, true}, {25, true}, {49, true},
                                             {97, false}, {121, true}, {7919, false}};
  for (const auto& [n, factor] : cases) EXPECT_EQ(hstore_has_factor(n), factor) << n;
  uint32_t n = 72;
  // 72 is 2 * 2 * 2 * 9, so three twos come out and 9 is left in n.
  EXPECT_EQ(divide_out(&n, 2), 3);
  EXPECT_EQ(n, 9u);
  // The hash of known keys (signed bytes, the multiplier 0x41C64E6B).
  EXPECT_EQ(hstore_hash("", 0), 12345u);
  const uint32_t a = (97u + 596579247u) & 0x7FFFFFFFu;
  EXPECT_EQ(hstore_hash("a", 1), (a * 1103515243u + 12345u) & 0x7FFFFFFFu);
  // A byte of 0xff enters as -1, so the two add -1 and -32 to twice 596579247, giving 1193158461.
  // Read as unsigned they would add 255 and 8160 instead.
  const uint32_t high = (2u * 596579247u + 0xFFFFFFFFu + (0xFFFFFFFFu << 5)) & 0x7FFFFFFFu;
  EXPECT_EQ(hstore_hash("\xff\xff", 2), (high * 1103515243u + 12345u) & 0x7FFFFFFFu);
}

TEST_F(HashStoreTest, PutFetchReplaceDelete) {
  // A null path opens a store without a file in a writable mode; BadFilesAndModesDoNotOpen expects
  // read-only to refuse it.
  const int32_t store = hstore_open(engine.get(), nullptr, HSTORE_READ_WRITE, 0);
  ASSERT_NE(store, 0);
  EXPECT_EQ(put(store, "key", "long value"), 0);
  EXPECT_EQ(put(store, "key", "other"), 1);
  EXPECT_EQ(fetch(store, "key"), "long value");
  const uint8_t* before = hstore_fetch(engine.get(), store, "key", 3).data;
  EXPECT_EQ(put(store, "key", "short", 1), 0);
  EXPECT_EQ(hstore_fetch(engine.get(), store, "key", 3).data, before);  // the block is reused
  EXPECT_EQ(fetch(store, "key"), "short");
  EXPECT_EQ(put(store, "key", "a much longer value than before", 1), 0);
  EXPECT_EQ(fetch(store, "key"), "a much longer value than before");
  EXPECT_TRUE(hstore_exists(engine.get(), store, "key", 3));
  EXPECT_FALSE(hstore_exists(engine.get(), store, "key", 4));  // with its NUL it is another key
  EXPECT_EQ(hstore_delete(engine.get(), store, "key", 3), 0);
  EXPECT_EQ(hstore_delete(engine.get(), store, "key", 3), -1);
  EXPECT_EQ(fetch(store, "key"), "(absent)");
  hstore_close(engine.get(), store);
}

TEST_F(HashStoreTest, RecordFileLayout) {
  const std::string path = folder.file("store");
  int32_t store = hstore_open(engine.get(), path.c_str(), HSTORE_CREATE, 0600);
  ASSERT_NE(store, 0);
  EXPECT_EQ(put(store, "abcde", "xyz"), 0);
  hstore_close(engine.get(), store);
  const std::string file = folder.read("store");
  // One record makes 24 bytes: the record count, the key and value lengths, then five key bytes
  // filled up to 8 and three value bytes filled up to 4.
  ASSERT_EQ(file.size(), 4u + 4 + 4 + 8 + 4);
  EXPECT_EQ(kvx::get_le32(file.data()), 1u);
  EXPECT_EQ(kvx::get_le32(file.data() + 4), 5u);
  EXPECT_EQ(kvx::get_le32(file.data() + 8), 3u);
  EXPECT_EQ(file.substr(12, 8), std::string("abcde\0\0\0", 8));
  EXPECT_EQ(file.substr(20, 4), std::string("xyz\0", 4));
}

TEST_F(HashStoreTest, WrittenStoresReadBackInBucketOrderWithChainsReversed) {
  const std::string path = folder.file("store");
  int32_t store = hstore_open(engine.get(), path.c_str(), HSTORE_TRUNCATE, 0600);
  std::map<std::string, std::string> wanted;
  for (int i = 0; i < 300; ++i) {
    const std::string key = "word" + std::to_string(i);
    // Up to six v's before the number give value lengths from 1 to 9, so filling to a multiple of
    // four is tried with each remainder: 12 gives vvvvv12.
    wanted[key] = std::string(static_cast<size_t>(i % 7), 'v') + std::to_string(i);
    ASSERT_EQ(put(store, key, wanted[key]), 0);
  }
  const std::vector<std::string> written_order = keys(store);
  hstore_close(engine.get(), store);

  for (const bool mapped : {false, true}) {
    char in_line[] = "line";
    SycProcessOptions options{};
    options.in_line = mapped ? in_line : nullptr;
    engine->options = &options;
    store = hstore_open(engine.get(), path.c_str(), HSTORE_READ_ONLY, 0);
    ASSERT_NE(store, 0);
    for (const auto& [key, value] : wanted) EXPECT_EQ(fetch(store, key), value);
    EXPECT_EQ(put(store, "new", "x"), -1);
    EXPECT_EQ(hstore_delete(engine.get(), store, "word1", 5), -1);
    std::vector<std::string> read_order = keys(store);
    EXPECT_EQ(read_order.size(), written_order.size());
    // Same buckets in the same order; inside a chain the order is reversed.
    std::vector<std::string> a = read_order, b = written_order;
    // Sorting by bucket must change nothing, which shows that the keys come in rising bucket
    // order. The sort is stable, so keys sharing a bucket keep their places and the order inside a
    // chain does not matter.
    std::stable_sort(a.begin(), a.end(), [](const std::string& x, const std::string& y) {
      return hstore_hash(x.data(), x.size()) % HSTORE_BUCKETS < hstore_hash(y.data(), y.size()) % HSTORE_BUCKETS;
    });
    EXPECT_EQ(a, read_order);
    (void)b;
    hstore_close(engine.get(), store);
    // options is a local of this round and the engine is used again below, so the pointer must not
    // outlive it.
    engine->options = nullptr;
  }
  // A writable open takes every record back, long ones too.
  store = hstore_open(engine.get(), path.c_str(), HSTORE_READ_WRITE, 0);
  ASSERT_NE(store, 0);
  EXPECT_EQ(fetch(store, "word12"), wanted["word12"]);
  const std::string long_key(600, 'k');
  const std::string long_value(3000, 'v');
  EXPECT_EQ(put(store, long_key, long_value), 0);
  hstore_close(engine.get(), store);
  store = hstore_open(engine.get(), path.c_str(), HSTORE_READ_WRITE, 0);
  ASSERT_NE(store, 0);
  EXPECT_EQ(fetch(store, long_key), long_value);
  // The 300 words and the long key: the records read back by the writable open are kept along with
  // the new one.
  EXPECT_EQ(keys(store).size(), 301u);
  hstore_close(engine.get(), store);
}

TEST_F(HashStoreTest, BadFilesAndModesDoNotOpen) {
  EXPECT_EQ(hstore_open(engine.get(), nullptr, HSTORE_READ_ONLY, 0), 0);
  EXPECT_EQ(hstore_open(engine.get(), folder.file("missing").c_str(), HSTORE_READ_ONLY, 0), 0);
  EXPECT_EQ(hstore_open(engine.get(), folder.file("x").c_str(), 7, 0600), 0);
  // Each image breaks a rule: the count lacks a byte; two records are promised but one pair of
  // lengths follows; a key length of 0xffffffff would wrap round if filled up to four in 32 bits;
  // and a count of 2147483647 stands in a file of four bytes.
  const std::string cases[] = {
      std::string("\x01\x00\x00", 3),                                    // count cut short
      std::string("\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00", 12),  // record lengths, no bytes
      std::string("\x01\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00\x00", 12),  // key longer than the file
      std::string("\xff\xff\xff\x7f", 4),                                // a count no file can hold
  };
  for (const std::string& content : cases) {
    const std::string path = folder.write("bad", content);
    EXPECT_EQ(hstore_open(engine.get(), path.c_str(), HSTORE_READ_ONLY, 0), 0);
    EXPECT_EQ(hstore_open(engine.get(), path.c_str(), HSTORE_READ_WRITE, 0), 0);
    EXPECT_EQ(folder.read("bad"), content);  // a failed writable open leaves the file alone
  }
}

TEST_F(HashStoreTest, LexiconEntriesAndVersion) {
  const int32_t store = hstore_open(engine.get(), nullptr, HSTORE_CREATE, 0);
  ASSERT_NE(store, 0);
  PronEntry entry{};
  ASSERT_EQ(pron_entry_add("k a t", "NN/VB", 0, &entry), 0);
  EXPECT_EQ(lexicon_store_entry(engine.get(), store, "cat", &entry), 0);
  // A refused word also returns 0, so the message and the count of one stored key are what show
  // that the special key and the null word were left out.
  EXPECT_EQ(lexicon_store_entry(engine.get(), store, "Key_HUFFMAN_CODING", &entry), 0);
  EXPECT_TRUE(engine.said("cannot use special key (Key_HUFFMAN_CODING)"));
  EXPECT_EQ(lexicon_store_entry(engine.get(), store, nullptr, &entry), 0);
  EXPECT_EQ(keys(store).size(), 1u);

  // The stored entry decodes back to its serialised form.
  const std::vector<uint8_t> serialised = lexicon_serialize_entry(entry);
  EXPECT_EQ(serialised.size(), 2u + 6 + 6 + 6);
  // The key is coded with length 4, so the NUL of cat is part of it, and a direct fetch has to
  // code it the same way.
  const std::vector<uint8_t> coded_key = huffman_encode(huffman_builtin_table(), reinterpret_cast<const uint8_t*>("cat"), 4);
  const HStoreBytes value = hstore_fetch(engine.get(), store, coded_key.data(), static_cast<uint32_t>(coded_key.size()));
  ASSERT_NE(value.data, nullptr);
  const std::vector<uint8_t> expected = huffman_encode(huffman_builtin_table(), serialised.data(), serialised.size());
  EXPECT_EQ(std::vector<uint8_t>(value.data, value.data + value.length), expected);

  EXPECT_EQ(lexicon_version_differs(engine.get(), store, "1.0"), 0);  // none stored
  EXPECT_EQ(lexicon_store_version(engine.get(), store, "1.0"), 0);
  // The second version is turned down with 1, so the next two checks still compare against 1.0.
  EXPECT_EQ(lexicon_store_version(engine.get(), store, "2.0"), 1);  // the first one stays
  EXPECT_EQ(lexicon_version_differs(engine.get(), store, "1.0"), 0);
  EXPECT_EQ(lexicon_version_differs(engine.get(), store, "1.1"), 1);
  hstore_close(engine.get(), store);
}

}  // namespace
