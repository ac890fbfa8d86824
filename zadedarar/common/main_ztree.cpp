// ztree_gen: the build step that turns a readable decision-tree table of the
// German modules into a constant array of int32 nodes.
//
//   ztree_gen <form> <name> <features> <min> <max> <table.txt> <out.cpp>
//
// Table lines (blank lines and "#" comments are skipped), fields separated
// by " | ":
//   form 6 (two leaves a node): node | feature | threshold | left | right,
//     a child written "node N" or "category C" (a leaf with that value);
//     the node becomes {feature, threshold, left, right, left value, right
//     value}, a leaf child -1.
//   form 5 or 9 (a leaf node): node | feature | threshold | not above | above
//     | values; a leaf has "-" in the four first fields and 1 (form 5) or 5
//     (form 9) values separated by blanks; the node becomes {feature,
//     threshold, not above, above, values...}, a leaf's feature -1.
// Nodes are numbered from 0 in order, the root is the last node, every
// child lies below its parent, features lie in 0..features-1 and leaf
// values in min..max; a table that breaks one of these is refused.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Table {
  int form = 0;
  int features = 0;
  long min = 0;
  long max = 0;
  std::string path;
  std::vector<std::vector<long>> nodes;
};

[[noreturn]] void fail(const Table& t, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d: %s\n", t.path.c_str(), line, why.c_str());
  std::exit(1);
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t bar = line.find(" | ", at);
    fields.push_back(trim(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at)));
    if (bar == std::string::npos) break;
    at = bar + 3;
  }
  return fields;
}

bool number(const std::string& s, long* value) {
  if (s.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(s.c_str(), &end, 10);
  return *end == '\0';
}

long need_number(const Table& t, int line, const std::string& s, const char* what) {
  long v = 0;
  if (!number(s, &v)) fail(t, line, std::string("bad ") + what + " '" + s + "'");
  return v;
}

void check_feature(const Table& t, int line, long feature) {
  if (feature < 0 || feature >= t.features) fail(t, line, "feature " + std::to_string(feature) + " out of range");
}

void check_value(const Table& t, int line, long value) {
  if (value < t.min || value > t.max) fail(t, line, "leaf value " + std::to_string(value) + " out of range");
}

void check_child(const Table& t, int line, long node, long child) {
  if (child < 0 || child >= node) fail(t, line, "child " + std::to_string(child) + " not below its parent");
}

// A child of form 6: the child's index (-1 for a leaf) and the leaf value.
void pair_child(const Table& t, int line, long node, const std::string& text, long* child, long* value) {
  std::istringstream in(text);
  std::string word;
  std::string rest;
  in >> word >> rest;
  const long v = need_number(t, line, rest, "child");
  if (word == "node") {
    check_child(t, line, node, v);
    *child = v;
    *value = 0;
  } else if (word == "category") {
    check_value(t, line, v);
    *child = -1;
    *value = v;
  } else {
    fail(t, line, "child '" + text + "' is neither a node nor a category");
  }
}

void read_pair_node(Table& t, int line, const std::vector<std::string>& f) {
  if (f.size() != 5) fail(t, line, "a node has 5 fields");
  const long node = static_cast<long>(t.nodes.size());
  std::vector<long> n(6);
  n[0] = need_number(t, line, f[1], "feature");
  check_feature(t, line, n[0]);
  n[1] = need_number(t, line, f[2], "threshold");
  pair_child(t, line, node, f[3], &n[2], &n[4]);
  pair_child(t, line, node, f[4], &n[3], &n[5]);
  t.nodes.push_back(n);
}

void read_leaf_node(Table& t, int line, const std::vector<std::string>& f) {
  if (f.size() != 6) fail(t, line, "a node has 6 fields");
  const long node = static_cast<long>(t.nodes.size());
  const size_t values = static_cast<size_t>(t.form - 4);
  std::vector<long> n(static_cast<size_t>(t.form), 0);
  if (f[1] == "-") {
    if (f[2] != "-" || f[3] != "-" || f[4] != "-") fail(t, line, "a leaf has no threshold or children");
    n[0] = -1;
    n[2] = -1;
    n[3] = -1;
    std::istringstream in(f[5]);
    std::string v;
    size_t count = 0;
    while (in >> v) {
      if (count == values) fail(t, line, "too many leaf values");
      n[4 + count] = need_number(t, line, v, "leaf value");
      check_value(t, line, n[4 + count]);
      ++count;
    }
    if (count != values) fail(t, line, "too few leaf values");
  } else {
    if (f[5] != "-") fail(t, line, "an inner node has no values");
    n[0] = need_number(t, line, f[1], "feature");
    check_feature(t, line, n[0]);
    n[1] = need_number(t, line, f[2], "threshold");
    n[2] = need_number(t, line, f[3], "child");
    n[3] = need_number(t, line, f[4], "child");
    check_child(t, line, node, n[2]);
    check_child(t, line, node, n[3]);
  }
  t.nodes.push_back(n);
}

void read_table(Table& t) {
  std::ifstream in(t.path);
  if (!in) fail(t, 0, "cannot be read");
  int line = 0;
  for (std::string text; std::getline(in, text);) {
    ++line;
    if (trim(text).empty() || trim(text)[0] == '#') continue;
    const std::vector<std::string> f = fields_of(text);
    if (need_number(t, line, f[0], "node number") != static_cast<long>(t.nodes.size())) {
      fail(t, line, "nodes are numbered from 0 in order");
    }
    if (t.form == 6) {
      read_pair_node(t, line, f);
    } else {
      read_leaf_node(t, line, f);
    }
  }
  if (t.nodes.empty()) fail(t, line, "no nodes");
}

void write_table(const Table& t, const std::string& name, const std::string& out_path) {
  std::ofstream out(out_path);
  out << "// Written by ztree_gen from " << t.path << "; do not edit.\n#include <cstdint>\n\n";
  out << "extern const int32_t " << name << "[][" << t.form << "];\n";
  out << "extern const int " << name << "_nodes;\n\n";
  out << "const int32_t " << name << "[][" << t.form << "] = {\n";
  for (const std::vector<long>& n : t.nodes) {
    out << "    {";
    for (size_t i = 0; i < n.size(); ++i) out << (i ? ", " : "") << n[i];
    out << "},\n";
  }
  out << "};\nconst int " << name << "_nodes = " << t.nodes.size() << ";\n";
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", out_path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: ztree_gen form name features min max table.txt out.cpp\n");
    return 2;
  }
  Table t;
  t.form = std::atoi(argv[1]);
  if (t.form != 5 && t.form != 6 && t.form != 9) {
    std::fprintf(stderr, "ztree_gen: form %s is not 5, 6 or 9\n", argv[1]);
    return 2;
  }
  t.features = std::atoi(argv[3]);
  t.min = std::atol(argv[4]);
  t.max = std::atol(argv[5]);
  t.path = argv[6];
  read_table(t);
  write_table(t, argv[2], argv[7]);
  return 0;
}
