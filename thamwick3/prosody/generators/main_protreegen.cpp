// Compiles the readable prediction trees (data/*_tree.txt) into C++
// functions of nested tests, one per tree, with the arguments of
// thamwick3/prosody/pro_trees.h.
//   protreegen OUTPUT_INC TREE_TEXT...
//
// A tree file names its tree on its first line ("tree break"), then holds
// one node per line in preorder ("#" starts a comment, indentation is for
// the reader):
//   test ARG in V1 V2 ...   holds when ARG is one of the integers
//   test ARG > N.5          holds when ARG is above the threshold
//   leaf V [V2]             the answer (two reals for the final syllable)
// A test is followed by the subtree where it holds, then the one where it
// does not. ARG is a scalar argument or a window slot such as T[+1], L[0].
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "thamwick3/prosody/generators/tree_source.h"
#include "thamwick3/tagger/generators/genfiles.h"

namespace {

using treesource::Line;
using treesource::read_lines;

constexpr int MAX_DEPTH = 40;

struct Argument {
  std::string name;
  int first = 0;  // window slots first..last; a scalar has none
  int last = -1;
  bool window() const { return first <= last; }
};

enum class Answer { SET, REAL, PAIR };

struct Signature {
  std::string function;
  std::string result;  // C++ return type
  Answer answer;
  std::set<int> allowed;            // Answer::SET
  double low[2] = {0, 0};           // Answer::REAL, PAIR
  double high[2] = {0, 0};
  std::vector<Argument> arguments;
};

Argument word_window(const char* name) { return {name, -7, 7}; }
Argument syllable_window() { return {"L", -6, 7}; }
Argument scalar(const char* name) { return {name}; }

// The trees and their arguments, in the order pro_trees.h declares them.
std::map<std::string, Signature> signatures() {
  const Argument T = word_window("T"), B = word_window("B"), Bn = word_window("Bn"), S = word_window("S"),
                 Sn = word_window("Sn"), H = word_window("H"), L = syllable_window();
  std::map<std::string, Signature> all;
  all["break"] = {"break_tree", "int", Answer::SET, {1, 2}, {}, {},
                  {T, B, Bn, S, Sn, H, scalar("form"), scalar("words_since_break"), scalar("syllables_since_break"),
                   scalar("next_punctuation"), scalar("words_to_punctuation")}};
  all["boundary"] = {"boundary_tree", "int", Answer::SET, {0, 1, 2, 4, 6}, {}, {},
                     {T, B, Bn, S, Sn, H, scalar("form"), scalar("last_boundary"), scalar("words_since_break"),
                      scalar("syllables_in_word"), scalar("syllables_since_break"), scalar("next_punctuation"),
                      scalar("words_to_punctuation")}};
  all["pause"] = {"pause_tree", "int", Answer::SET, {0, 119, 289, 430}, {}, {},
                  {T, Bn, S, Sn, scalar("last_boundary"), scalar("next_punctuation"),
                   scalar("words_to_punctuation"), scalar("boundary")}};
  all["accent"] = {"accent_tree", "int", Answer::SET, {1, 2}, {}, {},
                   {scalar("total_break"), T, B, Bn, Sn, H, scalar("form"), scalar("syllables_in_word"),
                    scalar("previous_punctuation"), scalar("words_since_punctuation"), scalar("next_punctuation"),
                    scalar("words_to_punctuation"), L, scalar("last_accent"), scalar("syllables_since_accent"),
                    scalar("syllables_since_break"), scalar("percent")}};
  all["accent_type"] = {"accent_type_tree", "int", Answer::SET, {1, 2, 3}, {}, {},
                        {T, B, Bn, Sn, H, scalar("break_type"), scalar("last_boundary"),
                         scalar("words_since_break"), scalar("next_punctuation"), scalar("words_to_punctuation"), L,
                         scalar("last_accent"), scalar("syllables_since_accent"), scalar("syllables_since_break"),
                         scalar("percent")}};
  all["strength"] = {"strength_tree", "double", Answer::REAL, {}, {-1.13, 0}, {1.216, 0},
                     {scalar("total_break"), scalar("total_syntax"), T, B, Bn, S, Sn, H, scalar("form"),
                      scalar("syllables_in_word"), L, scalar("percent"), scalar("parity"), scalar("accent")}};
  all["final_syllable"] = {"final_syllable_tree", "ProFinalSyllable", Answer::PAIR, {}, {-1.164, -0.6362},
                           {1.593, 1.259},
                           {scalar("total_break"), T, B, Bn, S, Sn, H, scalar("form"), scalar("next_punctuation"),
                            scalar("words_to_punctuation"), L, scalar("parity"), scalar("accent")}};
  return all;
}

bool parse_int(const std::string& text, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < -100000 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

bool parse_real(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(*value);
}

// Compiles one tree file into the text of its function.
class TreeCompiler {
 public:
  TreeCompiler(std::string file, std::vector<Line> lines) : m_file(std::move(file)), m_lines(std::move(lines)) {}

  bool compile(std::string* code) {
    if (m_lines.empty() || m_lines[0].words.size() != 2 || m_lines[0].words[0] != "tree") {
      return error(m_lines.empty() ? 0 : m_lines[0].number, "the file must begin with \"tree NAME\"");
    }
    const auto all = signatures();
    const auto found = all.find(m_lines[0].words[1]);
    if (found == all.end()) return error(m_lines[0].number, "unknown tree " + m_lines[0].words[1]);
    m_signature = &found->second;
    m_next = 1;
    std::ostringstream out;
    out << "// " << m_file << "\n" << header() << " {\n";
    if (!node(1, 1, out)) return false;
    if (m_next != m_lines.size()) return error(m_lines[m_next].number, "text after the tree");
    out << "}\n\n";
    *code = out.str();
    return true;
  }

 private:
  bool error(int line, const std::string& what) {
    std::cerr << "protreegen: " << m_file << ": line " << line << ": " << what << "\n";
    return false;
  }

  std::string header() const {
    std::string text = m_signature->result + " " + m_signature->function + "(";
    for (size_t i = 0; i < m_signature->arguments.size(); ++i) {
      const Argument& a = m_signature->arguments[i];
      text += (i ? ", " : "") + std::string("[[maybe_unused]] ") + (a.window() ? "const int* " : "int ") + a.name;
    }
    return text + ")";
  }

  // The C++ expression of an argument reference ("T[+1]", "form"), empty
  // when it names no argument of the tree.
  std::string reference(const std::string& text) const {
    const size_t open = text.find('[');
    const std::string name = text.substr(0, open);
    for (const Argument& a : m_signature->arguments) {
      if (a.name != name) continue;
      if (open == std::string::npos) return a.window() ? "" : name;
      if (!a.window() || text.back() != ']') return "";
      int slot = 0;
      if (!parse_int(text.substr(open + 1, text.size() - open - 2), &slot) || slot < a.first || slot > a.last) {
        return "";
      }
      return name + "[" + std::to_string(slot) + "]";
    }
    return "";
  }

  std::string condition(const Line& line) {
    const auto& w = line.words;
    if (w.size() < 4) return "";
    const std::string arg = reference(w[1]);
    if (arg.empty()) return "";
    if (w[2] == ">" && w.size() == 4) {
      double threshold = 0;
      if (!parse_real(w[3], &threshold) || w[3].size() < 3 || w[3].compare(w[3].size() - 2, 2, ".5") != 0) {
        return "";
      }
      return arg + " > " + w[3];
    }
    if (w[2] != "in") return "";
    std::string text;
    for (size_t i = 3; i < w.size(); ++i) {
      int value = 0;
      if (!parse_int(w[i], &value)) return "";
      text += (i > 3 ? " || " : "") + arg + " == " + std::to_string(value);
    }
    return text;
  }

  std::string leaf(const Line& line) {
    const Signature& s = *m_signature;
    const size_t values = s.answer == Answer::PAIR ? 2 : 1;
    if (line.words.size() != 1 + values) return "";
    if (s.answer == Answer::SET) {
      int value = 0;
      if (!parse_int(line.words[1], &value) || s.allowed.count(value) == 0) return "";
      return std::to_string(value);
    }
    std::string text;
    for (size_t i = 0; i < values; ++i) {
      double value = 0;
      if (!parse_real(line.words[i + 1], &value) || value < s.low[i] || value > s.high[i]) return "";
      text += (i ? ", " : "") + line.words[i + 1];
    }
    return values == 2 ? "{" + text + "}" : text;
  }

  // A test's "does not hold" subtree follows its "holds" block at the
  // same indentation (the block always returns).
  bool node(int depth, int indentation, std::ostringstream& out) {
    if (m_next >= m_lines.size()) return error(m_lines.back().number, "the tree ends early");
    const Line& line = m_lines[m_next++];
    if (depth > MAX_DEPTH) return error(line.number, "deeper than " + std::to_string(MAX_DEPTH));
    const std::string indent(2 * indentation, ' ');
    if (line.words[0] == "leaf") {
      const std::string value = leaf(line);
      if (value.empty()) return error(line.number, "a leaf outside the tree's answers");
      out << indent << "return " << value << ";\n";
      return true;
    }
    if (line.words[0] != "test") return error(line.number, "neither a test nor a leaf");
    const std::string test = condition(line);
    if (test.empty()) return error(line.number, "a test must read \"test ARG in V...\" or \"test ARG > N.5\"");
    out << indent << "if (" << test << ") {\n";
    if (!node(depth + 1, indentation + 1, out)) return false;
    out << indent << "}\n";
    return node(depth + 1, indentation, out);
  }

  std::string m_file;
  std::vector<Line> m_lines;
  const Signature* m_signature = nullptr;
  size_t m_next = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: protreegen OUTPUT_INC TREE_TEXT...\n";
    return 2;
  }
  std::string code = "// Generated by protreegen from thamwick3/prosody/data/*_tree.txt: do not edit.\n\n";
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::cerr << "protreegen: cannot read " << argv[i] << "\n";
      return 1;
    }
    std::string file = argv[i];
    const size_t slash = file.find_last_of('/');
    if (slash != std::string::npos) file.erase(0, slash + 1);
    std::string function;
    if (!TreeCompiler(file, read_lines(in)).compile(&function)) return 1;
    code += function;
  }
  return genfiles::write_if_changed(argv[1], code) ? 0 : 1;
}
