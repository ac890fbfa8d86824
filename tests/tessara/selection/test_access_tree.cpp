// Access data of the unit selection: trees built from an access matrix and
// crypto-polyphones, their serialised block, paths read back from it, the
// access structure and the two halves of the concatenation costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicoload.h"
#include "global/appl/dicophon.h"
#include "tessara/selection/access_tree.h"
#include "tessara/selection/dic_sel.h"
#include "tests/tessara/support/loader_engine.h"
#include "tests/bench/temp_dir.h"

namespace {

using us_test::LoaderEngine;

// With five phones the valid numbers are 0 to 4 and the root table takes 5 * 5 * 4 = 100 bytes.
// Several tests below build their sizes and their out-of-range phone from this value.
constexpr int kPhones = 5;

// An access matrix of g phones whose listed cells hold units (part, unit).
struct Cell {
  int first, second, part, unit;
};
// Each cell is four bytes, part then unit, both little-endian, stored row by row with the first
// phone as the row. For g = 5 the cell {1, 2, 1, 3} is number 7, so part 1 goes to byte 28 and
// unit 3 to byte 30. If a pair is listed twice, the later entry overwrites the earlier one.
std::string axm(int g, const std::vector<Cell>& cells) {
  std::string b(static_cast<size_t>(g * g * 4), '\0');
  // 0xFFFF reads as part -1, the mark of a pair without a unit. Left at zero, an unlisted cell
  // would look like unit 0 of part 0.
  for (int c = 0; c < g * g; ++c) kvx::put_le16(reinterpret_cast<uint8_t*>(&b[4 * c]), 0xFFFF);
  for (const Cell& c : cells) {
    auto* p = reinterpret_cast<uint8_t*>(&b[4 * (c.first * g + c.second)]);
    kvx::put_le16(p, static_cast<uint16_t>(c.part));
    kvx::put_le16(p + 2, static_cast<uint16_t>(c.unit));
  }
  return b;
}

// Crypto-polyphone records: unit, part, phones.
struct Crypto {
  int unit, part;
  std::vector<int> phones;
};
// A record is 68 bytes: the unit in bytes 0 and 1, the part in byte 2, a zero byte, then 32 phone
// slots of two bytes each from byte 4.
std::string cry(const std::vector<Crypto>& records) {
  std::string b;
  for (const Crypto& c : records) {
    std::string r(68, '\0');
    auto* p = reinterpret_cast<uint8_t*>(r.data());
    kvx::put_le16(p, static_cast<uint16_t>(c.unit));
    p[2] = static_cast<uint8_t>(c.part);
    for (size_t k = 0; k < 32; ++k) {
      // The first slot after the list gets -1 as terminator and the loop stops there. Phones {1,
      // 2} write 1, 2 and 0xFFFF at bytes 4, 6 and 8. A list of 32 phones fills the record and has
      // no terminator, and phones past the 32nd are dropped.
      kvx::put_le16(p + 4 + 2 * k, static_cast<uint16_t>(k < c.phones.size() ? c.phones[k] : -1));
      if (k >= c.phones.size()) break;
    }
    b += r;
  }
  return b;
}

class AccessData : public ::testing::Test {
 protected:
  // Loads an .axm (and a crypto list) as the selection does; the block, or
  // an empty one when the load failed.
  AccessBlock load_axm(const std::string& bytes, int unit_type = DICOPHON_DIPHONE, const std::string& crypto = "") {
    // The loader gets this struct by address through its integer parameter. It is a local, so the
    // address is good only until this function returns.
    SelAccessSource source;
    source.unit_type = unit_type;
    source.phones = kPhones;
    source.engine = m_engine.get();
    source.segment = SYC_STAD_EXEC;
    // The crypto list has to be loaded before the matrix, because the source carries the address
    // of the list's loaded block.
    if (!crypto.empty()) {
      SycStad* list = m_engine.load(dicophon_load_cry, m_dir.write("v.cry", crypto), DICOPHON_CRY_RECORD);
      if (list == nullptr) return {};
      source.crypto = static_cast<const uint8_t*>(SycStaticDataAddr(m_engine.get(), SYC_STAD_EXEC, list->handle));
    }
    SycStad* stad = m_engine.load(dic_sel_load_access, m_dir.write("v.axm", bytes), reinterpret_cast<intptr_t>(&source));
    if (stad == nullptr) return {};
    const SelBlock block = sel_block(m_engine.get(), SYC_STAD_EXEC, stad);
    // An AccessBlock reads the bytes it is given in place, so this one depends on memory held
    // through m_engine and must not be used once the fixture is gone.
    return AccessBlock(block.data, block.size, kPhones);
  }

  // Reads the pair's node alone, which is why no phonemes are passed. The root table fills the
  // start of the block, so no node can lie at offset 0 and that value is free to mean "no tree".
  std::unique_ptr<AccessNode> root(const AccessBlock& block, int a, int b) {
    const int32_t offset = block.root(a, b);
    return offset != 0 ? access_tree_load_path(block, offset, nullptr, 2, ACCESS_DEPTH_ROOT) : nullptr;
  }

  LoaderEngine m_engine;
  kvx::test::TempDir m_dir;
};

TEST_F(AccessData, AxmBlockHoldsTheRootsAndOneNodePerDiphone) {
  const std::vector<Cell> cells = {{0, 0, 0, 1}, {0, 1, 0, 2}, {1, 2, 1, 3}, {2, 2, 0, 4},
                                   {3, 4, 0, 5}, {4, 0, 2, 6}, {4, 4, 0, 7}};
  const AccessBlock block = load_axm(axm(kPhones, cells));
  ASSERT_TRUE(block.valid()) << m_engine.messages();
  // Seven cells give 100 bytes of roots and 7 * 28 of nodes, 296 in all; a node with a two-phone
  // key and one unit takes 28 bytes.
  EXPECT_EQ(block.size(), static_cast<size_t>(kPhones * kPhones * 4 + cells.size() * 28));
  for (const Cell& c : cells) {
    const std::unique_ptr<AccessNode> node = root(block, c.first, c.second);
    ASSERT_NE(node, nullptr) << c.first << c.second;
    ASSERT_EQ(node->units.size(), 1u);
    EXPECT_EQ(node->units[0].unit, c.unit);
    EXPECT_EQ(node->units[0].part, c.part);
    EXPECT_EQ(node->units[0].first, 0);
    EXPECT_EQ(node->key, (std::vector<uint8_t>{static_cast<uint8_t>(c.first), static_cast<uint8_t>(c.second)}));
  }
  // A cell of part -1 has no tree.
  EXPECT_EQ(block.root(1, 1), 0);
  EXPECT_EQ(block.root(3, 3), 0);
}

TEST_F(AccessData, ShortAxmIsAReadError) {
  const std::string bytes = axm(kPhones, {{0, 0, 0, 1}});
  // Only the last byte of the 100 is cut off, and it belongs to an unlisted cell, yet the whole
  // load must fail.
  EXPECT_FALSE(load_axm(bytes.substr(0, bytes.size() - 1)).valid());
  EXPECT_NE(m_engine.messages().find("erreur a la lecture du .axm"), std::string::npos) << m_engine.messages();
}

TEST_F(AccessData, CryptoEqualToADiphoneKeepsTheDiphone) {
  // The first crypto record has the same key as the matrix cell (1, 2), so unit 9 is dropped with
  // a message and unit 5 stays. The load goes on: the second record, 1 2 3, still becomes a child
  // of that pair.
  const AccessBlock block =
      load_axm(axm(kPhones, {{1, 2, 0, 5}}), DICOPHON_CRYPTO, cry({{9, 0, {1, 2}}, {11, 1, {1, 2, 3}}}));
  ASSERT_TRUE(block.valid()) << m_engine.messages();
  EXPECT_NE(m_engine.messages().find("l'unite est deja presente dans l'arbre d'acces\n"), std::string::npos);
  const uint8_t phonemes[] = {1, 2, 3};
  const std::unique_ptr<AccessNode> path = access_tree_load_path(block, block.root(1, 2), phonemes, 3, ACCESS_DEPTH_ALL);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->units.size(), 1u);
  EXPECT_EQ(path->units[0].unit, 5);
  ASSERT_NE(path->child, nullptr);
  ASSERT_EQ(path->child->units.size(), 1u);
  EXPECT_EQ(path->child->units[0].unit, 11);
  EXPECT_EQ(path->child->units[0].part, 1);
}

TEST_F(AccessData, CryptoWithoutItsFirstDiphoneHangsFromAnEmptyRoot) {
  // No matrix cell exists for the pair 3 4, but the crypto unit 3 4 1 can only be reached through
  // it. The load therefore creates a root without units to carry the child.
  const AccessBlock block = load_axm(axm(kPhones, {{0, 0, 0, 1}}), DICOPHON_CRYPTO, cry({{7, 0, {3, 4, 1}}}));
  ASSERT_TRUE(block.valid()) << m_engine.messages();
  const uint8_t phonemes[] = {3, 4, 1};
  const std::unique_ptr<AccessNode> path = access_tree_load_path(block, block.root(3, 4), phonemes, 3, ACCESS_DEPTH_ALL);
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->units.empty());
  ASSERT_NE(path->child, nullptr);
  EXPECT_EQ(path->child->units.at(0).unit, 7);
}

TEST_F(AccessData, CryptoPhonesOutsideTheTableFailTheLoad) {
  // kPhones is the first number past the table, which makes this the tightest out-of-range case.
  EXPECT_FALSE(load_axm(axm(kPhones, {{0, 0, 0, 1}}), DICOPHON_CRYPTO, cry({{7, 0, {1, kPhones}}})).valid());
  EXPECT_NE(m_engine.messages().find("erreur dans le fichier"), std::string::npos);
  // A single phone is refused as well: roots are addressed by a pair, and this record has none.
  EXPECT_FALSE(load_axm(axm(kPhones, {{0, 0, 0, 1}}), DICOPHON_CRYPTO, cry({{7, 0, {1}}})).valid());
}

// Trees of POLYPHONE units inserted by key, serialised and read back.
TEST(AccessTree, BuildSerialiseAndReadPathsBack) {
  LoaderEngine engine;
  const int g = kPhones;
  // One slot per pair, at first * g + second; a slot stays null until a unit with that pair is
  // inserted.
  std::vector<std::unique_ptr<AccessNode>> cells(static_cast<size_t>(g * g));
  // Each insertion adds to this total the bytes its nodes will need. The root table is not
  // included, so the buffer below adds g * g * 4.
  size_t size = 0;
  struct Unit {
    std::vector<uint8_t> key;
    int32_t offset;
    int first, last;
  };
  // The order is deliberate: 1 2 4 comes before 1 2 3 to test the sorting of siblings, and the
  // keys 1 2 and 1 2 3 each occur twice to put two units in one node.
  const std::vector<Unit> units = {{{1, 2}, 100, 0, 1},    {{1, 2, 4}, 200, 2, 4},   {{1, 2, 3}, 300, 0, 2},
                                   {{1, 2, 3}, 400, 3, 5}, {{1, 2, 3, 4}, 500, 1, 4}, {{1, 3}, 600, 4, 5},
                                   {{2, 1}, 700, 0, 1},    {{1, 2}, 800, 5, 6}};
  for (const Unit& u : units) {
    const AccessKeyedUnit k{u.key.data(), static_cast<int>(u.key.size()),
                            AccessUnit{u.offset, static_cast<uint8_t>(u.first), static_cast<uint8_t>(u.last), 1}};
    // A repeated key also returns 1 here, since POLYPHONE nodes collect several units, whereas the
    // crypto load above keeps just the first.
    ASSERT_EQ(access_tree_insert(engine.get(), &cells[static_cast<size_t>(u.key[0] * g + u.key[1])], &size, k, 2,
                                 DICOPHON_POLYPHONE),
              1);
  }
  // Set by hand before the block is written, so that the check on the path read back shows the
  // field survives serialising.
  cells[1 * g + 2]->first_unit = 40;
  std::vector<uint8_t> bytes(static_cast<size_t>(g * g * 4) + size);
  ASSERT_TRUE(access_block_write(engine.get(), cells, g, bytes.data(), bytes.size()));
  // The block looks straight into bytes, which must therefore outlive it and not be resized. The
  // damage done at the end of this test relies on that.
  const AccessBlock block(bytes.data(), bytes.size(), g);

  // The whole path of 1 2 3 4: the pair, then 1 2 3, then 1 2 3 4.
  const uint8_t long_path[] = {1, 2, 3, 4, 0};
  std::unique_ptr<AccessNode> path = access_tree_load_path(block, block.root(1, 2), long_path, 5, ACCESS_DEPTH_ALL);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->first_unit, 40);
  ASSERT_EQ(path->units.size(), 2u);
  EXPECT_EQ(path->units[1].unit, 800);
  EXPECT_EQ(path->units[1].first, 5);
  // This pointer is owned by path and dangles as soon as path is assigned again below.
  const AccessNode* three = path->child.get();
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->key, (std::vector<uint8_t>{1, 2, 3}));
  // Units of one node keep their insertion order: 300 comes first, then 400, whose last position
  // is the 5 checked below.
  ASSERT_EQ(three->units.size(), 2u);
  EXPECT_EQ(three->units[0].unit, 300);
  EXPECT_EQ(three->units[1].last, 5);
  EXPECT_EQ(three->sibling, nullptr);  // only the matching path is copied
  ASSERT_NE(three->child, nullptr);
  EXPECT_EQ(three->child->units.at(0).unit, 500);

  // 1 2 4 takes the sibling; the depth limit 2 gives the pair alone; a
  // path no longer than the phonemes left.
  const uint8_t other[] = {1, 2, 4};
  path = access_tree_load_path(block, block.root(1, 2), other, 3, ACCESS_DEPTH_ALL);
  ASSERT_NE(path->child, nullptr);
  EXPECT_EQ(path->child->units.at(0).unit, 200);
  path = access_tree_load_path(block, block.root(1, 2), long_path, 5, ACCESS_DEPTH_ROOT);
  EXPECT_EQ(path->child, nullptr);
  path = access_tree_load_path(block, block.root(1, 2), long_path, 3, ACCESS_DEPTH_ALL);
  ASSERT_NE(path->child, nullptr);
  EXPECT_EQ(path->child->child, nullptr);
  // Phone 0 matches neither child of the pair, so the pair's node comes back alone rather than a
  // null path.
  const uint8_t none[] = {1, 2, 0};
  path = access_tree_load_path(block, block.root(1, 2), none, 3, ACCESS_DEPTH_ALL);
  EXPECT_EQ(path->child, nullptr);

  // The whole tree read back: children in key order.
  const std::unique_ptr<AccessNode> tree = access_tree_read(engine.get(), block, block.root(1, 2));
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->child, nullptr);
  // 1 2 4 was inserted first, so finding 1 2 3 in front proves that siblings are ordered by key
  // and not by arrival.
  EXPECT_EQ(tree->child->key, (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_NE(tree->child->sibling, nullptr);
  EXPECT_EQ(tree->child->sibling->key, (std::vector<uint8_t>{1, 2, 4}));
  EXPECT_EQ(block.root(2, 1) != 0 && block.root(1, 3) != 0, true);
  EXPECT_EQ(block.root(0, 0), 0);

  // Damaged links are not followed: a child pointing below its node.
  int32_t child_at = 0;
  AccessBlock::Node root_node;
  ASSERT_TRUE(block.node(block.root(1, 2), &root_node));
  // The first four bytes of a node hold the offset of its child, so writing at the node's own
  // offset replaces that link.
  child_at = block.root(1, 2);
  // The node now names itself as its child. A reader that followed the link would never come to an
  // end.
  kvx::put_le32(bytes.data() + child_at, static_cast<uint32_t>(child_at));
  path = access_tree_load_path(block, block.root(1, 2), long_path, 5, ACCESS_DEPTH_ALL);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->child, nullptr);
  // This offset is positive but far past the end of the block. It is also within 15 of the largest
  // int32_t, so a bounds check that adds a node's size to it in 32 bits would overflow.
  kvx::put_le32(bytes.data() + child_at, 0x7FFFFFF0u);
  EXPECT_EQ(access_tree_load_path(block, block.root(1, 2), long_path, 5, ACCESS_DEPTH_ALL)->child, nullptr);
}

TEST_F(AccessData, AccStructureIsReadWholeAndChecked) {
  const std::string bytes = axm(kPhones, {{1, 2, 0, 5}});
  SelAccessSource source;
  source.unit_type = DICOPHON_POLYPHONE;
  source.phones = kPhones;
  // The 100 bytes of roots plus 20 more; the loaded size must match the file's, so nothing after
  // the table may be cut off.
  std::string block(kPhones * kPhones * 4 + 20, '\0');
  SycStad* stad = m_engine.load(dic_sel_load_acc, m_dir.write("v.acc", block), reinterpret_cast<intptr_t>(&source));
  ASSERT_NE(stad, nullptr) << m_engine.messages();
  EXPECT_EQ(sel_block(m_engine.get(), SYC_STAD_EXEC, stad).size, block.size());
  // A file without its g x g roots is refused.
  EXPECT_EQ(m_engine.load(dic_sel_load_acc, m_dir.write("short.acc", block.substr(0, 99)),
                          reinterpret_cast<intptr_t>(&source)),
            nullptr);
  EXPECT_NE(m_engine.messages().find("erreur a la lecture du .acc"), std::string::npos);
  (void)bytes;
}

TEST_F(AccessData, CostFileSplitsInTwoAlignedHalves) {
  std::string cat;
  // Every byte holds its own offset, so the values checked below show exactly where each half was
  // cut: 0 to 23 on the left, 24 to 47 on the right.
  for (int k = 0; k < 48; ++k) cat += static_cast<char>(k);
  SycStad* left = m_engine.load(dic_sel_load_cost_left, m_dir.write("v.cat", cat));
  ASSERT_NE(left, nullptr) << m_engine.messages();
  // The right half comes from the left one, passed as the parameter, so the left must be loaded
  // first. Nothing is ever written under the name v.cat.right.
  SycStad* right = m_engine.load(dic_sel_load_cost_right, m_dir.file("v.cat.right"), reinterpret_cast<intptr_t>(left));
  ASSERT_NE(right, nullptr) << m_engine.messages();
  const SelBlock l = sel_block(m_engine.get(), SYC_STAD_EXEC, left);
  const SelBlock r = sel_block(m_engine.get(), SYC_STAD_EXEC, right);
  ASSERT_EQ(l.size, 24u);
  ASSERT_EQ(r.size, 24u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(l.data) % 8, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r.data) % 8, 0u);
  EXPECT_EQ(l.data[0], 0);
  EXPECT_EQ(l.data[23], 23);
  EXPECT_EQ(r.data[0], 24);
  EXPECT_EQ(r.data[23], 47);
  // Unloading frees the blocks.
  SycUnloadStad(m_engine.get(), 1, dic_sel_unload_cost_right, SYC_STAD_EXEC, right);
  // The halves are unloaded in the reverse of their load order. The left descriptor is still
  // queried afterwards and must then give a null data pointer.
  SycUnloadStad(m_engine.get(), 1, dic_sel_unload_cost_left, SYC_STAD_EXEC, left);
  EXPECT_EQ(sel_block(m_engine.get(), SYC_STAD_EXEC, left).data, nullptr);
  // A missing file is reported.
  EXPECT_EQ(m_engine.load(dic_sel_load_cost_left, m_dir.file("none.cat")), nullptr);
  EXPECT_NE(m_engine.messages().find("ouverture du fichier .cat"), std::string::npos);
}

}  // namespace
