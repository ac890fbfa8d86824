// The include check of the layer map (see layer_check.h).
#include "tests/layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace kvx::layers {

namespace fs = std::filesystem;

namespace {

// Checks that the includes of a source tree keep to a layer map written as tables in a document.
// ParseLayerMap turns the two tables into a LayerMap, and CheckTree walks the tree, turns each
// include into a path from the root and asks Check about it. Check answers with an empty string
// when the include is allowed and otherwise with the reason, which goes into a Violation. The
// rules compare path texts, so paths must be normalized, with forward slashes, before they get
// there.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The cells of a table row "| a | b | c |".
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string inner = Trim(row);
  // A line that is not a table row gives no cells, which is how Table finds the end of a table.
  if (inner.size() < 2 || inner.front() != '|') return cells;
  // Takes off the outer bars, of which the closing one may be missing: "| a | b |" and "| a | b"
  // both give a and b.
  inner = inner.substr(1, inner.back() == '|' ? inner.size() - 2 : inner.size() - 1);
  std::stringstream in(inner);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(Trim(cell));
  return cells;
}

// The `quoted` words of a cell.
std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> words;
  for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
    const size_t end = cell.find('`', at + 1);
    // A quote sign without a partner ends the search, and the text after it is ignored.
    if (end == std::string::npos) break;
    words.push_back(cell.substr(at + 1, end - at - 1));
    // Goes on behind the closing sign, which would otherwise open the next word: `a`, `b` gives a
    // and b, not the comma between them.
    at = end + 1;
  }
  return words;
}

// The comma-separated items of a cell.
std::vector<std::string> Items(const std::string& cell) {
  std::vector<std::string> items;
  std::stringstream in(cell);
  for (std::string item; std::getline(in, item, ',');) {
    item = Trim(item);
    // Empty items are dropped, so ParseLayerMap can look at the first character of an item without
    // a check.
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// The rows of the table whose header row starts with the given cells.
std::vector<std::vector<std::string>> Table(const std::string& document, const std::vector<std::string>& header) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(document);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> cells = Cells(line);
    if (!inside) {
      // The header row may have more cells than asked for, but not fewer; the size is compared
      // first, so that equal does not run past the end.
      inside = cells.size() >= header.size() && std::equal(header.begin(), header.end(), cells.begin());
      continue;
    }
    // The first line that is not a row ends the table, so just the first table with this header is
    // read.
    if (cells.empty()) break;
    if (cells[0].starts_with("---")) continue;
    rows.push_back(cells);
  }
  return rows;
}

// Compares whole folder names: base/x.h lies below base, while basement/x.h does not, since the
// character after the folder must be a slash.
bool Below(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A file at the root has the empty string as its folder.
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// A glob whose only wildcard is '*' in the file name.
bool GlobMatches(const std::string& glob, const std::string& path) {
  const bool with_folder = glob.find('/') != std::string::npos;
  // A glob with a folder covers files directly in that folder, not in folders below it. Without
  // one it is compared with the file name in any folder.
  if (with_folder && Folder(glob) != Folder(path)) return false;
  const std::string pattern = with_folder ? glob.substr(glob.rfind('/') + 1) : glob;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  const size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == name;
  const std::string head = pattern.substr(0, star);
  const std::string tail = pattern.substr(star + 1);
  // The length check keeps head and tail from sharing characters: ab*ba must not match aba. A
  // second star in the pattern would count as a plain character.
  return name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

// The layer a path belongs to (longest folder), or null.
const Layer* LayerOf(const LayerMap& map, const std::string& path) {
  const Layer* best = nullptr;
  size_t best_length = 0;
  for (const Layer& layer : map.layers) {
    for (const std::string& folder : layer.folders) {
      // The longest folder wins, so a subfolder can belong to another layer than its parent. If
      // two layers list the same folder, the later one is taken.
      if (Below(path, folder) && folder.size() >= best_length) {
        best = &layer;
        best_length = folder.size();
      }
    }
  }
  return best;
}

// The private rule of a header (a rule naming its folder before a general
// one), or null.
const PrivateRule* PrivateRuleOf(const LayerMap& map, const std::string& header) {
  const PrivateRule* general = nullptr;
  for (const PrivateRule& rule : map.privates) {
    for (const std::string& glob : rule.globs) {
      if (!GlobMatches(glob, header)) continue;
      // A rule that names the folder settles the matter at once. Among the general ones the last
      // match in the map is kept.
      if (glob.find('/') != std::string::npos) return &rule;
      general = &rule;
    }
  }
  return general;
}

bool IsSource(const fs::path& path) {
  static const char* const kExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".c", ".l", ".lf", ".y", ".def", ".inc"};
  const std::string ext = path.extension().string();
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
}

bool Skipped(const std::string& top) {
  // The prefix tests also cover names such as build-debug and .git.
  return top == "tests" || top == "docs" || top.starts_with("build") || top.starts_with(".");
}

// The path from the root of an include written in a file: beside the file
// when it exists there (or names no folder), else from the root.
std::string Resolve(const fs::path& root, const std::string& file, const std::string& include) {
  const fs::path beside = (fs::path(Folder(file)) / include).lexically_normal();
  // A name without a folder always counts as beside the file, whether it exists or not: y.h
  // written in base/x.cpp is base/y.h.
  if (include.find('/') == std::string::npos || fs::exists(root / beside)) return beside.generic_string();
  return fs::path(include).lexically_normal().generic_string();
}

// The folder of a layer that a path lies below (the longest), or "".
std::string FolderOf(const Layer& layer, const std::string& path) {
  std::string best;
  for (const std::string& folder : layer.folders) {
    if (Below(path, folder) && folder.size() > best.size()) best = folder;
  }
  return best;
}

// Decides on one include and returns an empty string when it is allowed. The order of the steps
// matters: the same folder comes first, then a private rule, which settles the matter either way,
// then the paths and layers open to the including file.
std::string Check(const LayerMap& map, const std::string& file, const std::string& header) {
  const Layer* from = LayerOf(map, file);
  if (from == nullptr) return "the folder " + Folder(file) + " is not in the layer map";
  // Neither case needs the layer of the header, so such an include passes even when the header's
  // folder is missing from the map or the header is private.
  if (from->anything || Folder(header) == Folder(file)) return "";
  const Layer* to = LayerOf(map, header);
  if (to == nullptr) return "the folder " + Folder(header) + " is not in the layer map";
  if (const PrivateRule* rule = PrivateRuleOf(map, header)) {
    // Files of the header's own folder have passed above, so what remains is whether the rule
    // names the layer of the including file. If it does, the general permissions are not asked.
    const bool open = std::find(rule->layers.begin(), rule->layers.end(), from->name) != rule->layers.end();
    if (open) return "";
    std::string owners = Folder(header);
    for (const std::string& name : rule->layers) owners += ", layer " + name;
    return header + " is private to " + owners;
  }
  for (const std::string& path : from->paths) {
    // The permitted path may be a folder or one single header, since Below also accepts equal
    // paths.
    if (Below(header, path)) return "";
  }
  // In a layer whose folders stand apart, a file may include from the folder it lies in and from
  // folders below that, but not from a sister folder of the same layer.
  if (from->own_folder && to == from) {
    const std::string own = FolderOf(*from, file);
    if (Below(header, own)) return "";
    return own + " may not include " + header + ": the folders of layer " + from->name + " stand apart";
  }
  // This also covers includes between folders of one layer: without "own folder", a layer has to
  // name itself in its row to allow them.
  if (std::find(from->layers.begin(), from->layers.end(), to->name) != from->layers.end()) return "";
  return "layer " + from->name + " may not include " + header + " (layer " + to->name + ")";
}

}  // namespace

std::string Violation::Text() const {
  const std::string written = scanner ? "%include " + include : "#include \"" + include + "\"";
  return file + ":" + std::to_string(line) + ": " + written + ": " + reason;
}

// Reads both tables and then checks the names used in them. On failure *error is set and an empty
// map returned; on success *error is not touched, so it should be empty before the call.
LayerMap ParseLayerMap(const std::string& document, std::string* error) {
  LayerMap map;
  const auto layer_rows = Table(document, {"Layer", "Folders", "What it holds", "May include"});
  if (layer_rows.empty()) {
    *error = "no layer table (| Layer | Folders | What it holds | May include |)";
    return {};
  }
  for (const auto& cells : layer_rows) {
    if (cells.size() < 4) continue;
    Layer layer;
    layer.name = cells[0];
    layer.folders = Quoted(cells[1]);
    for (const std::string& item : Items(cells[3])) {
      // A dash stands for no permission at all, so it must not be taken for the name of a layer.
      if (item == "-") continue;
      if (item == "anything") {
        layer.anything = true;
      } else if (item == "own folder") {
        layer.own_folder = true;
      } else if (item.front() == '`') {
        // Words in quote signs are paths, while bare words are the names of layers.
        const std::vector<std::string> quoted = Quoted(item);
        layer.paths.insert(layer.paths.end(), quoted.begin(), quoted.end());
      } else {
        layer.layers.push_back(item);
      }
    }
    map.layers.push_back(layer);
  }
  for (const auto& cells : Table(document, {"Private headers", "Open to"})) {
    if (cells.size() < 2) continue;
    PrivateRule rule;
    rule.globs = Quoted(cells[0]);
    for (const std::string& item : Items(cells[1])) {
      if (item == "own folder") {
        rule.own_folder = true;
      } else {
        rule.layers.push_back(item);
      }
    }
    map.privates.push_back(rule);
  }
  // The names are checked after all rows are read, so a layer may name one that stands further
  // down in the table.
  auto defined = [&](const std::string& name) {
    return std::any_of(map.layers.begin(), map.layers.end(), [&](const Layer& l) { return l.name == name; });
  };
  for (const Layer& layer : map.layers) {
    for (const std::string& name : layer.layers) {
      if (!defined(name)) {
        *error = "layer " + layer.name + " names an unknown layer: " + name;
        return {};
      }
    }
  }
  for (const PrivateRule& rule : map.privates) {
    for (const std::string& name : rule.layers) {
      if (!defined(name)) {
        *error = "a private header rule names an unknown layer: " + name;
        return {};
      }
    }
  }
  return map;
}

std::vector<Violation> CheckTree(const fs::path& root, const LayerMap& map) {
  // Takes the quoted form, so includes in angle brackets are not checked. The re delimiter is
  // needed because the pattern contains a bracket followed by a quote, which would end a plain raw
  // string.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  // A scanner's rule fragment, named from the top of the tree
  // (kvx_flex_scanner, cmake/KvxHelpers.cmake).
  static const std::regex kScannerInclude(R"re(^%include\s+(\S+))re");
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (it->is_directory()) {
      // Stops the walk from entering a skipped folder. This holds at the top alone: a folder named
      // tests deeper in the tree is checked.
      if (it.depth() == 0 && Skipped(relative)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) files.push_back(relative);
  }
  // The directory walk has no fixed order; sorting makes the report the same on each run.
  std::sort(files.begin(), files.end());

  std::vector<Violation> found;
  for (const std::string& file : files) {
    std::ifstream in(root / file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      // Counted before anything is skipped, so that numbers start at 1 and agree with an editor.
      ++number;
      std::smatch match;
      // The scanner form is tried first and must start in the first column. If it fails, the
      // second search fills match again.
      const bool scanner = std::regex_search(line, match, kScannerInclude);
      if (!scanner && !std::regex_search(line, match, kInclude)) continue;
      const std::string written = match[1].str();
      // A scanner include is written from the top of the tree, so it is just normalized; the other
      // form may be relative to the file and goes through Resolve.
      const std::string header =
          scanner ? fs::path(written).lexically_normal().generic_string() : Resolve(root, file, written);
      const std::string reason = Check(map, file, header);
      if (!reason.empty()) found.push_back({file, number, written, reason, scanner});
    }
  }
  return found;
}

}  // namespace kvx::layers
