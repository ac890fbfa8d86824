// Streams: trees with a cursor, link cursors, cross links, locations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "global/libtarch/cell.h"
#include "global/libtarch/dlist.h"

namespace {

const char kWord[] = "word";

struct StreamDeleter {
  void operator()(stream* s) const { stream_free(s); }
};
using StreamPtr = std::unique_ptr<stream, StreamDeleter>;

cell* word_cell(const char* w) {
  cell* c = cell_new();
  cell_pset(kWord, w, c);
  return c;
}

const char* current_word(stream* s) {
  return cell_pget(kWord, static_cast<cell*>(stream_get_data(s)));
}

std::vector<int32_t> location(stream* s) {
  int32_t* loc = stream_get_location(s);
  std::vector<int32_t> v;
  for (int i = 0;; ++i) {
    v.push_back(loc[i]);
    if (loc[i] == -1) break;
  }
  std::free(loc);
  return v;
}

// root -> a, b (in that order), a -> a1; a's links are {root, a1}; every
// link cursor on its sentinel.
StreamPtr small_tree() {
  StreamPtr s(stream_new("words"));
  stream_add_cell(s.get(), word_cell("a"), 1);
  stream_move_link(s.get(), 1);
  stream_add_cell(s.get(), word_cell("b"), 1);
  stream_set_link(s.get(), 1);
  stream_to_child(s.get());
  stream_move_link(s.get(), 1);  // on the link to the parent
  stream_add_cell(s.get(), word_cell("a1"), 1);
  stream_set_link(s.get(), 0);
  stream_to_root(s.get());
  stream_set_link(s.get(), 0);
  return s;
}

TEST(Stream, NewStreamHasARoot) {
  StreamPtr s(stream_new("x"));
  EXPECT_STREQ(stream_name(s.get()), "x");
  EXPECT_EQ(stream_get_data(s.get()), nullptr);
  EXPECT_EQ(stream_to_parent(s.get()), 0);
  EXPECT_EQ(stream_num_links(s.get()), 0);
  EXPECT_EQ(stream_subtree_size(s.get()), 1);
  EXPECT_EQ(location(s.get()), (std::vector<int32_t>{0, 0, -1}));
}

TEST(Stream, AddingChildrenLeavesTheCursors) {
  StreamPtr s(stream_new("x"));
  stream_add_cell(s.get(), word_cell("first"), 1);
  stream_add_cell(s.get(), word_cell("second"), 1);  // after the sentinel: in front
  EXPECT_EQ(stream_link_pos(s.get()), 0);
  EXPECT_EQ(stream_num_links(s.get()), 2);
  ASSERT_EQ(stream_set_link(s.get(), 1), 1);
  ASSERT_EQ(stream_to_child(s.get()), 1);
  EXPECT_STREQ(current_word(s.get()), "second");
  stream_to_parent(s.get());
  stream_add_cell(s.get(), word_cell("third"), 0);  // before link 1
  stream_set_link(s.get(), 1);
  stream_to_child(s.get());
  EXPECT_STREQ(current_word(s.get()), "third");
}

TEST(Stream, LinkCursorMoves) {
  StreamPtr s = small_tree();
  EXPECT_EQ(stream_move_link(s.get(), 1), 1);
  EXPECT_EQ(stream_link_pos(s.get()), 1);
  EXPECT_EQ(stream_move_link(s.get(), 1), 1);
  EXPECT_EQ(stream_link_pos(s.get()), 2);
  EXPECT_EQ(stream_move_link(s.get(), 1), 0);  // past the end: the sentinel
  EXPECT_EQ(stream_link_pos(s.get()), 0);
  EXPECT_EQ(stream_move_link(s.get(), 0), 1);  // wraps to the last link
  EXPECT_EQ(stream_link_pos(s.get()), 2);
  EXPECT_EQ(stream_move_link(s.get(), 7), 0);
  EXPECT_EQ(stream_link_pos(s.get()), 0);
  EXPECT_EQ(stream_set_link(s.get(), 3), 0);
  EXPECT_EQ(stream_link_pos(s.get()), 0);
}

TEST(Stream, LocationsRoundTrip) {
  StreamPtr s = small_tree();
  stream_set_link(s.get(), 1);
  stream_to_child(s.get());
  // a1 hangs below a: a's links are {parent, a1}.
  stream_set_link(s.get(), 2);
  stream_to_child(s.get());
  EXPECT_STREQ(current_word(s.get()), "a1");
  const std::vector<int32_t> loc = location(s.get());
  EXPECT_EQ(loc, (std::vector<int32_t>{0, 1, 1, 2, 2, 0, -1}));

  stream_to_root(s.get());
  EXPECT_EQ(dlist_set_branch_pos(s.get(), loc.data()), 1);
  EXPECT_STREQ(current_word(s.get()), "a1");

  const int32_t root[] = {0, 0, -1};
  EXPECT_EQ(dlist_set_branch_pos(s.get(), root), 1);
  EXPECT_EQ(stream_get_data(s.get()), nullptr);

  const int32_t bad[] = {0, 1, 1, 1, 2, 0, -1};  // link 1 of a is its parent
  EXPECT_EQ(dlist_set_branch_pos(s.get(), bad), 0);
  EXPECT_EQ(stream_get_data(s.get()), nullptr);  // cursor unchanged
}

TEST(Stream, SubtreeSize) {
  StreamPtr s = small_tree();
  EXPECT_EQ(stream_subtree_size(s.get()), 4);
  stream_set_link(s.get(), 1);
  stream_to_child(s.get());
  EXPECT_EQ(stream_subtree_size(s.get()), 2);
}

TEST(Stream, CrossLinksAreNoChildren) {
  StreamPtr words = small_tree();
  StreamPtr tags(stream_new("tags"));
  stream_add_cell(tags.get(), word_cell("T"), 1);
  stream_set_link(tags.get(), 1);
  stream_to_child(tags.get());

  stream_set_link(words.get(), 1);
  stream_to_child(words.get());  // at a
  ASSERT_EQ(stream_link_node(words.get(), tags.get(), 1), 1);
  EXPECT_EQ(stream_has_link(words.get(), tags.get()), 1);
  EXPECT_EQ(stream_has_link(tags.get(), words.get()), 1);
  EXPECT_EQ(stream_count_links_to(words.get(), tags.get()), 1);
  EXPECT_EQ(stream_count_links_to(tags.get(), words.get()), 1);

  // a's links: parent, T (inserted after the cursor on the sentinel), a1.
  ASSERT_EQ(stream_set_link_to(words.get(), tags.get(), 1), 1);
  EXPECT_EQ(stream_link_rank_to(words.get(), tags.get()), 1);
  EXPECT_EQ(stream_to_child(words.get()), 0);
  EXPECT_STREQ(current_word(words.get()), "a");

  ASSERT_EQ(stream_unlink_node(words.get(), tags.get()), 1);
  EXPECT_EQ(stream_has_link(words.get(), tags.get()), 0);
  EXPECT_EQ(stream_num_links(tags.get()), 1);  // its parent only
}

TEST(Stream, FreeingANodeRemovesItsCrossLinks) {
  StreamPtr words = small_tree();
  StreamPtr tags(stream_new("tags"));
  stream_set_link(words.get(), 1);
  stream_to_child(words.get());
  stream_set_link(words.get(), 2);
  stream_to_child(words.get());  // at a1
  stream_link_node(tags.get(), words.get(), 1);  // tag root <-> a1
  stream_set_link(tags.get(), 1);                 // tag root's cursor on that link
  ASSERT_EQ(stream_num_links(tags.get()), 1);

  stream_to_parent(words.get());
  stream_set_link(words.get(), 2);
  ASSERT_EQ(stream_to_child(words.get()), 1);
  stream_to_parent(words.get());
  stream_set_link(words.get(), 1);
  stream_to_parent(words.get());  // root
  stream_set_link(words.get(), 1);
  stream_to_child(words.get());  // a
  ASSERT_EQ(stream_delete_node(words.get(), 1), 1);  // a and a1 go
  EXPECT_EQ(stream_num_links(tags.get()), 0);
  EXPECT_EQ(stream_link_pos(tags.get()), 0);  // the cursor left the removed link
  EXPECT_EQ(stream_get_data(words.get()), nullptr);  // back at the root
  EXPECT_EQ(stream_subtree_size(words.get()), 2);
}

// Cleared streams hand their freed nodes and links out again: the trees
// rebuilt after each clear, with links across the streams, must come out
// the same whichever stream is cleared (and finally freed) first.
TEST(Stream, ClearedStreamsRebuildTheSameTrees) {
  for (const bool words_first : {true, false}) {
    StreamPtr words(stream_new("words"));
    StreamPtr tags(stream_new("tags"));
    for (int round = 0; round < 3; ++round) {
      for (const char* w : {"c", "b", "a"}) {
        stream_add_cell(words.get(), word_cell(w), 1);
        stream_add_cell(tags.get(), word_cell(w), 1);
      }
      for (int32_t n = 1; n <= 3; ++n) {  // word n <-> tag n
        stream_to_root(words.get());
        stream_to_root(tags.get());
        stream_set_link(words.get(), n);
        stream_set_link(tags.get(), n);
        ASSERT_EQ(stream_to_child(words.get()), 1);
        ASSERT_EQ(stream_to_child(tags.get()), 1);
        ASSERT_EQ(stream_link_node(words.get(), tags.get(), 1), 1);
      }
      EXPECT_STREQ(current_word(words.get()), "c");
      EXPECT_EQ(stream_count_links_to(words.get(), tags.get()), 1);
      stream_to_root(words.get());
      EXPECT_EQ(stream_subtree_size(words.get()), 4) << round;
      EXPECT_EQ(stream_num_links(words.get()), 3);
      stream* first = words_first ? words.get() : tags.get();
      stream* second = words_first ? tags.get() : words.get();
      stream_clear(first);
      stream_to_root(second);
      EXPECT_EQ(stream_num_links(second), 3);  // its children stay
      stream_set_link(second, 1);
      stream_to_child(second);
      EXPECT_EQ(stream_num_links(second), 1);  // the cross link went
      stream_clear(second);
      EXPECT_EQ(stream_subtree_size(first), 1);
      EXPECT_EQ(stream_subtree_size(second), 1);
    }
    stream_add_cell(words.get(), word_cell("x"), 1);
    stream_set_link(words.get(), 1);
    stream_to_child(words.get());
    stream_link_node(words.get(), tags.get(), 1);
    (words_first ? words : tags).reset();  // the other frees its link on its own
  }
}

TEST(Stream, DeleteMovesTheParentsLinkCursorByMode) {
  StreamPtr s = small_tree();
  stream_set_link(s.get(), 2);
  stream_to_child(s.get());  // b
  ASSERT_EQ(stream_delete_node(s.get(), 0), 1);
  EXPECT_EQ(stream_link_pos(s.get()), 1);  // moved to the previous link (a)
  EXPECT_EQ(stream_delete_node(s.get(), 0), 0);  // the cursor is on the root, which stays
}

TEST(Stream, FollowLinkRepairsThePath) {
  StreamPtr words = small_tree();
  StreamPtr tags(stream_new("tags"));
  // Link the tag root to a1.
  stream_set_link(words.get(), 1);
  stream_to_child(words.get());
  stream_set_link(words.get(), 2);
  stream_to_child(words.get());
  stream_link_node(tags.get(), words.get(), 1);
  stream_set_link(tags.get(), 1);

  // Cursor elsewhere: the root, link cursor on b.
  stream_to_root(words.get());
  stream_set_link(words.get(), 2);
  stream_to_child(words.get());
  stream_to_parent(words.get());
  ASSERT_EQ(stream_follow_link(words.get(), tags.get()), 1);
  EXPECT_STREQ(current_word(words.get()), "a1");
  // a1's cursor is on the link back to the tag root.
  EXPECT_EQ(stream_link_rank_to(words.get(), tags.get()), 1);
  // The ancestors point down the path: root -> a -> a1.
  stream_to_parent(words.get());
  EXPECT_STREQ(current_word(words.get()), "a");
  EXPECT_EQ(stream_link_pos(words.get()), 2);
  stream_to_parent(words.get());
  EXPECT_EQ(stream_link_pos(words.get()), 1);

  // A link that does not lead into the stream is refused.
  StreamPtr other(stream_new("other"));
  EXPECT_EQ(stream_follow_link(other.get(), tags.get()), 0);
}

TEST(Stream, MoveNodeToAnotherStream) {
  StreamPtr words = small_tree();
  StreamPtr phrase(stream_new("phrase"));
  // Cross link from phrase's root to a1 goes when a1 joins phrase.
  stream_set_link(words.get(), 1);
  stream_to_child(words.get());
  stream_set_link(words.get(), 2);
  stream_to_child(words.get());
  stream_link_node(phrase.get(), words.get(), 1);
  stream_to_parent(words.get());  // a

  ASSERT_EQ(stream_move_node(phrase.get(), 1, words.get(), 1), 1);
  EXPECT_EQ(stream_get_data(words.get()), nullptr);  // source cursor at the root
  EXPECT_EQ(stream_subtree_size(words.get()), 2);      // root and b
  EXPECT_EQ(stream_subtree_size(phrase.get()), 3);     // root, a, a1
  EXPECT_EQ(stream_num_links(phrase.get()), 1);        // the cross link went
  stream_set_link(phrase.get(), 1);
  ASSERT_EQ(stream_to_child(phrase.get()), 1);
  EXPECT_STREQ(current_word(phrase.get()), "a");
  EXPECT_EQ(location(phrase.get()), (std::vector<int32_t>{0, 1, 1, 0, -1}));
  // A node cannot go below itself.
  EXPECT_EQ(stream_move_node(phrase.get(), 1, phrase.get(), 1), 0);
}

TEST(Stream, CopyReproducesCellsAndCrossLinks) {
  StreamPtr words = small_tree();
  StreamPtr tags(stream_new("tags"));
  stream_set_link(words.get(), 1);
  stream_to_child(words.get());  // a
  stream_link_node(words.get(), tags.get(), 1);
  int plain = 5;
  stream_add_child(words.get(), &plain, 1);

  StreamPtr copy(stream_copy("copy", words.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(current_word(copy.get()), "a");
  EXPECT_NE(stream_get_data(copy.get()), stream_get_data(words.get()));
  EXPECT_EQ(stream_subtree_size(copy.get()), 3);
  EXPECT_EQ(stream_count_links_to(copy.get(), tags.get()), 1);
  EXPECT_EQ(stream_num_links(tags.get()), 2);
  EXPECT_EQ(stream_count_links_to(copy.get(), words.get()), 0);

  // Copy a under b of the same stream.
  stream_to_root(words.get());
  stream_set_link(words.get(), 2);
  stream_to_child(words.get());  // b
  StreamPtr src = small_tree();
  stream_set_link(src.get(), 1);
  stream_to_child(src.get());
  ASSERT_EQ(stream_copy_node(words.get(), src.get(), 1), 1);
  EXPECT_EQ(stream_subtree_size(words.get()), 3);

  copy.reset();  // its cross link to tags goes with it
  EXPECT_EQ(stream_num_links(tags.get()), 1);
}

TEST(Stream, SetDataFreesTheOldCell) {
  StreamPtr s(stream_new("x"));
  stream_add_cell(s.get(), word_cell("old"), 1);
  stream_set_link(s.get(), 1);
  stream_to_child(s.get());
  stream_set_data(s.get(), word_cell("new"));
  EXPECT_STREQ(current_word(s.get()), "new");
  stream_clear(s.get());
  EXPECT_EQ(stream_subtree_size(s.get()), 1);
}

TEST(Stream, PrintShowsLocationsAndCells) {
  StreamPtr s = small_tree();
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  stream_print(s.get(), f);
  std::fclose(f);
  std::string out(buf, len);
  std::free(buf);
  EXPECT_EQ(out.rfind("\n#### Stream name: \"words\" ####\n* Current node: {0,0}\n", 0), 0u);
  EXPECT_NE(out.find("->{0,1}{1,0}"), std::string::npos);
  EXPECT_NE(out.find("\t\tword (string) \"a1\"\n"), std::string::npos);
}

TEST(Stream, NullStreamIsHarmless) {
  EXPECT_EQ(stream_to_root(nullptr), 0);
  EXPECT_EQ(stream_add_child(nullptr, nullptr, 1), 0);
  EXPECT_EQ(stream_get_location(nullptr), nullptr);
  EXPECT_EQ(stream_copy("x", nullptr), nullptr);
  stream_free(nullptr);
}

}  // namespace
