#include "thamwick3/prosody/f0_tree.h"

#include <algorithm>

// The generated table (F0_TREE_NODES), compiled from data/f0_tree.txt.
#include "f0_tree.inc"

const F0Node F0_TREE[] = F0_TREE_NODES;
const int F0_TREE_SIZE = static_cast<int>(sizeof F0_TREE / sizeof F0_TREE[0]);

int f0_tree_walk(const F0Node* nodes, int count, const int* features, int* targets) {
  if (nodes == nullptr || count <= 0) return 0;
  int index = count - 1;
  // A tree of count nodes has paths shorter than count steps.
  for (int step = 0; step < count; ++step) {
    const F0Node& node = nodes[index];
    if (node.feature < 0) {
      std::copy(node.targets, node.targets + F0_TARGET_COUNT, targets);
      return 1;
    }
    if (node.feature >= F0_FEATURE_COUNT) return 0;
    index = features[node.feature] > node.threshold ? node.high : node.low;
    if (index < 0 || index >= count) return 0;
  }
  return 0;
}

void f0_tree_eval(const int* features, int* targets) { f0_tree_walk(F0_TREE, F0_TREE_SIZE, features, targets); }
