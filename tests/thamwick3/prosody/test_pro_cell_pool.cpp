#include "thamwick3/prosody/pro_cell_pool.h"

#include <gtest/gtest.h>

#include "thamwick3/prosody/pro_keys.h"

namespace {

TEST(ProsodyCellPool, HandsOutPooledCellsThenOwnCellsAndResets) {
  ProsodyCellPool pool(2);
  stream s{"syntax", nullptr, nullptr};
  node* root = pool.new_node(&s, nullptr);
  ASSERT_NE(root, nullptr);
  s.root = root;
  node* a = pool.new_node(&s, root);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool.used(), 2);
  ASSERT_TRUE(node_link(root, a, 1));

  // Past the capacity the pool keeps as many cells again, then the node
  // owns its cell; freeing it frees the cell (the sanitizer build checks
  // that nothing leaks).
  for (int i = 0; i < 2; ++i) {
    node* kept = pool.new_node(&s, root);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->free_fn, nullptr);
    cell_iset(pro_key::form, 5, static_cast<cell*>(kept->value));
    node_free(kept);
  }
  node* own = pool.new_node(&s, root);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(pool.used(), 2);
  EXPECT_NE(own->free_fn, nullptr);
  cell_iset(pro_key::form, 6, static_cast<cell*>(own->value));
  EXPECT_EQ(cell_iget(pro_key::form, static_cast<cell*>(own->value)), 6);
  node_free(own);

  cell_iset(pro_key::form, 3, static_cast<cell*>(a->value));
  node_free(root);  // frees a with it; pooled cells stay with the pool
  pool.reset();
  EXPECT_EQ(pool.used(), 0);

  // Every cell kept comes back empty.
  for (int i = 0; i < 4; ++i) {
    node* again = pool.new_node(&s, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->free_fn, nullptr);
    EXPECT_EQ(cell_get_num_keys(static_cast<cell*>(again->value)), 0);
    node_free(again);
  }
}

}  // namespace
