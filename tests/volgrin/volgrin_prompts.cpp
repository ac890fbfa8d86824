#include "tests/volgrin/volgrin_prompts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/volgrin/volgrin_codes.h"
#include "tools/festvox/label_table.h"
#include "tools/festvox/phone_labels.h"
#include "tools/rudur/rule_stand_ins.h"

namespace volgrin_test {

namespace {

using Substitutions = std::map<std::pair<std::string, std::string>, size_t>;

struct Prompt {
  std::string name;
  std::string text;
};

// The lines ( NAME "TEXT" ) of txt.done.data.
std::vector<Prompt> read_prompts(std::istream& in) {
  std::vector<Prompt> out;
  for (std::string line; std::getline(in, line);) {
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    std::istringstream words(line);
    std::string paren;
    std::string name;
    if (open == std::string::npos || close <= open || !(words >> paren >> name) || paren != "(") continue;
    out.push_back({name, line.substr(open + 1, close - open - 1)});
  }
  return out;
}

// The edit distance of got against want, and the substitutions of one
// alignment of that distance counted into subs.
size_t aligned_distance(const std::vector<std::string>& got, const std::vector<std::string>& want,
                        Substitutions* subs) {
  const size_t n = got.size();
  const size_t m = want.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (got[i - 1] == want[j - 1] ? 0 : 1)});
    }
  }
  for (size_t i = n, j = m; i > 0 && j > 0;) {
    const size_t same = got[i - 1] == want[j - 1] ? 0 : 1;
    if (d[i][j] == d[i - 1][j - 1] + same) {
      if (same != 0) ++(*subs)[{got[i - 1], want[j - 1]}];
      --i;
      --j;
    } else if (d[i][j] == d[i - 1][j] + 1) {
      --i;
    } else {
      --j;
    }
  }
  return d[n][m];
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The corpus phone of each code: its own label's, else its stand-in's.
class CodeToPhone {
 public:
  bool Read(std::string* error) {
    std::ifstream table(KVX_SOURCE_DIR "/tools/festvox/ru_phones.csv");
    std::ifstream rules(KVX_SOURCE_DIR "/demo/rustxt16.rgl");
    kvx::festvox::LabelTable labels;
    if (!table || !rules || !labels.read(table, error)) {
      if (error->empty()) *error = "cannot read rus16's label table or demo/rustxt16.rgl";
      return false;
    }
    for (const kvx::festvox::LabelRow& row : labels.rows()) m_by_label[row.phone.label] = row.festvox;
    m_stand_ins = rudur::rule_stand_ins(rules);
    return true;
  }
  // The phone; the code itself in brackets when it reaches none.
  std::string operator()(const std::string& code) const {
    auto found = m_by_label.find(code);
    if (found == m_by_label.end()) {
      const auto rule = m_stand_ins.find(code);
      if (rule != m_stand_ins.end()) found = m_by_label.find(rule->second);
    }
    return found == m_by_label.end() ? "[" + code + "]" : found->second;
  }

 private:
  std::map<std::string, std::string> m_by_label;
  std::map<std::string, std::string> m_stand_ins;
};

}  // namespace

std::string module_stress_marks(const std::string& prompt) {
  static const std::string kVowels[] = {"\u0430", "\u0435", "\u0451", "\u0438", "\u043E", "\u0443", "\u044B",
                                        "\u044D", "\u044E", "\u044F", "\u0410", "\u0415", "\u0401", "\u0418",
                                        "\u041E", "\u0423", "\u042B", "\u042D", "\u042E", "\u042F"};
  std::string out;
  for (size_t i = 0; i < prompt.size(); ++i) {
    if (prompt[i] == '+') {
      const std::string next = prompt.substr(i + 1, 2);
      if (std::find(std::begin(kVowels), std::end(kVowels), next) != std::end(kVowels)) {
        out += next + "<";
        ++i;
        ++i;
        continue;
      }
    }
    out += prompt[i];
  }
  return out;
}

bool compare_prompts(const std::string& resources, const std::string& voice_dir, std::string* error) {
  CodeToPhone to_phone;
  if (!to_phone.Read(error)) return false;
  std::ifstream data(voice_dir + "/etc/txt.done.data");
  const std::vector<Prompt> prompts = read_prompts(data);
  if (prompts.empty()) {
    *error = "no prompts in " + voice_dir + "/etc/txt.done.data";
    return false;
  }
  Substitutions subs;
  size_t errors = 0;
  size_t phones = 0;
  size_t exact = 0;
  for (const Prompt& p : prompts) {
    std::vector<kvx::festvox::LabelledPhone> labelled;
    if (!kvx::festvox::read_phone_labels(read_text(voice_dir + "/lab/" + p.name + ".lab"), &labelled, error)) {
      *error = "lab/" + p.name + ".lab: " + *error;
      return false;
    }
    std::vector<std::string> want;
    for (const kvx::festvox::LabelledPhone& l : labelled) {
      if (l.name != "pau") want.push_back(l.name);
    }
    std::vector<std::string> got;
    for (const std::string& code : spoken_codes(resources, module_stress_marks(p.text))) got.push_back(to_phone(code));
    const size_t distance = aligned_distance(got, want, &subs);
    errors += distance;
    phones += want.size();
    if (distance == 0) ++exact;
  }
  std::printf("%zu prompts of the corpus against its labels: phone error %.1f %% (%zu of %zu), %zu said exactly\n",
              prompts.size(), 100.0 * errors / phones, errors, phones, exact);
  std::vector<std::pair<size_t, std::pair<std::string, std::string>>> ranked;
  for (const auto& [pair, count] : subs) ranked.push_back({count, pair});
  std::sort(ranked.rbegin(), ranked.rend());
  std::printf("most frequent substitutions (module's phone -> label):");
  for (size_t i = 0; i < ranked.size() && i < 15; ++i) {
    std::printf(" %s->%s %zu", ranked[i].second.first.c_str(), ranked[i].second.second.c_str(), ranked[i].first);
  }
  std::printf("\n");
  return true;
}

}  // namespace volgrin_test
