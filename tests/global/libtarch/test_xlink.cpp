// Two-way removal of links between nodes: whatever the pairing of the links,
// the first link of each list to the other node goes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "global/libtarch/node.h"
#include "global/libtarch/xlink.h"

namespace {

std::vector<xlink*> links_of(const node* n) {
  std::vector<xlink*> out;
  for (xlink* l = n->links->next; l != n->links; l = l->next) out.push_back(l);
  return out;
}

std::vector<xlink*> without(std::vector<xlink*> links, const xlink* gone) {
  std::erase(links, gone);
  return links;
}

struct Case {
  const char* name;
  std::function<void(node* a, node* b, node* other)> build;
};

// a and b are the two nodes unlinked; other pads either list. Every case
// leaves as many links of a to b as of b to a, so freeing the nodes
// clears all links.
const Case kCases[] = {
    {"one pair, a shorter", [](node* a, node* b, node* o) {
       node_link(a, b, 1);
       node_link(b, o, 1);
     }},
    {"one pair, b shorter", [](node* a, node* b, node* o) {
       node_link(a, o, 1);
       node_link(a, b, 1);
     }},
    {"one-sided link of b first", [](node* a, node* b, node* o) {
       xlink_append(b, a);
       node_link(a, b, 1);
       node_link(a, o, 1);
       xlink_append(a, b);  // its counterpart, made last
     }},
    {"one-sided link of a first", [](node* a, node* b, node* o) {
       xlink_append(a, b);
       node_link(a, b, 0);
       node_link(b, o, 1);
       node_link(b, o, 1);
       xlink_append(b, a);  // its counterpart, made last
     }},
    {"two pairs in opposite orders", [](node* a, node* b, node* o) {
       node_link(a, b, 1);
       xlink_move(a, XLINK_NEXT);
       node_link(a, b, 1);
       node_link(b, o, 1);
     }},
    {"pair made in two steps", [](node* a, node* b, node* o) {
       node_link(b, o, 1);
       xlink_append(b, a);
       xlink_append(a, b);
     }},
};

TEST(Xlink, UnlinkRemovesTheFirstLinkOfEachList) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    node* a = node_new(nullptr, nullptr, nullptr, nullptr);
    node* b = node_new(nullptr, nullptr, nullptr, nullptr);
    node* o = node_new(nullptr, nullptr, nullptr, nullptr);
    c.build(a, b, o);
    const std::vector<xlink*> want_a = without(links_of(a), xlink_find(a, b));
    const std::vector<xlink*> want_b = without(links_of(b), xlink_find(b, a));
    EXPECT_EQ(node_unlink(a, b, XLINK_PREV), 1);
    EXPECT_EQ(links_of(a), want_a);
    EXPECT_EQ(links_of(b), want_b);
    EXPECT_EQ(a->link_count, static_cast<int32_t>(want_a.size()));
    EXPECT_EQ(b->link_count, static_cast<int32_t>(want_b.size()));
    node_free(a);
    node_free(b);
    EXPECT_EQ(o->link_count, 0);
    node_free(o);
  }
}

TEST(Xlink, UnlinkMovesEachCursorByItsMode) {
  node* a = node_new(nullptr, nullptr, nullptr, nullptr);
  node* b = node_new(nullptr, nullptr, nullptr, nullptr);
  node* o = node_new(nullptr, nullptr, nullptr, nullptr);
  node_link(a, o, 1);
  xlink_move(a, XLINK_NEXT);
  node_link(a, b, 1);
  node_link(b, o, 1);
  xlink_move(a, XLINK_NEXT);
  xlink_move(b, XLINK_NEXT);
  ASSERT_EQ(a->current_link->target, b);
  ASSERT_EQ(b->current_link->target, o);
  xlink_move(b, XLINK_NEXT);
  ASSERT_EQ(b->current_link->target, a);
  EXPECT_EQ(xlink_remove_pair(a, XLINK_PREV, b, XLINK_NEXT), 1);
  EXPECT_EQ(a->current_link->target, o);
  EXPECT_EQ(b->current_link, b->links);
  EXPECT_EQ(xlink_remove_pair(a, XLINK_PREV, b, XLINK_NEXT), 0);
  node_free(a);
  node_free(b);
  node_free(o);
}

}  // namespace
