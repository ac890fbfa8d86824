// Pre-parse: the tokens of a block into a right-branching bracketing.
#include <vector>

#include "thamwick3/parser/parse_list.h"

namespace {

constexpr const char* kSource = "thamwick3/parser/initialp";

// Appends to the list while it has room.
class ListWriter {
 public:
  ListWriter(ParseList* list, size_t room) : m_list(list), m_room(room) {}
  void put(const char* token, int times = 1) {
    for (int i = 0; i < times && m_list->size() < m_room; ++i) m_list->push_back(token);
  }

 private:
  ParseList* m_list;
  size_t m_room;
};

// Pass 1: the number of children of each constituent (0: the top level, the
// others in opening order) and the final period.
struct Constituents {
  std::vector<int> children{0};
  int period_constituent = -1;
  int period_position = -1;
};

Constituents count_children(SycProcess* process, const std::vector<const char*>& tokens) {
  Constituents c;
  std::vector<int> stack{0};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const char* token = tokens[i];
    if (parse_is_open(token)) {
      ++c.children[stack.back()];
      stack.push_back(static_cast<int>(c.children.size()));
      c.children.push_back(0);
      c.period_constituent = -1;
    } else if (parse_is_close(token)) {
      if (stack.size() == 1) {
        SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): too many close brackets in pre-parse\n", kSource, __LINE__);
      } else {
        stack.pop_back();
      }
    } else {
      ++c.children[stack.back()];
      c.period_constituent = parse_is_period(token) ? stack.back() : -1;
      c.period_position = static_cast<int>(i);
    }
  }
  if (stack.size() > 1) {
    SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): too many open brackets in pre-parse\n", kSource, __LINE__);
  }
  if (c.period_constituent < 0) c.period_position = -1;
  return c;
}

}  // namespace

int preparse(SycProcess* process, const std::vector<const char*>& tokens, ParseList* out) {
  out->clear();
  if (tokens.empty()) return 0;
  Constituents cons = count_children(process, tokens);
  std::vector<int>& remaining = cons.children;
  ListWriter list(out, parse_list_room(tokens.size()));
  // Per depth: the constituent and the brackets written there still open.
  std::vector<int> stack{0};
  std::vector<int> opened{0};
  int next_constituent = 1;
  bool just_opened = true;
  const bool top_single = remaining[0] == 1 && !parse_is_open(tokens[0]);
  if (top_single || parse_is_period(tokens.back())) {
    list.put(PARSE_OPEN);
    opened[0] = 1;
    just_opened = false;
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    const char* token = tokens[i];
    const int cur = stack.back();
    int& open_here = opened.back();
    const bool in_period = cur == cons.period_constituent;
    if (in_period && static_cast<int>(i) < cons.period_position && just_opened && remaining[cur] != 2) {
      list.put(PARSE_OPEN);
      ++open_here;
    }
    if (remaining[cur] > 1 && (i == 0 || tokens[i - 1][0] != '(') && !(in_period && remaining[cur] == 2)) {
      list.put(PARSE_OPEN);
      ++open_here;
    }
    if (parse_is_period(token) && in_period && remaining[cur] == 1) {
      remaining[cur] = 0;
      list.put(PARSE_CLOSE, open_here - 1);
      list.put(token);
      if (open_here >= 1) list.put(PARSE_CLOSE);
      open_here = 0;
      just_opened = false;
    } else if (parse_is_open(token)) {
      --remaining[cur];
      const int child = next_constituent++;
      stack.push_back(child);
      const bool several = remaining[child] > 1;
      if (several) list.put(PARSE_OPEN);
      opened.push_back(several ? 1 : 0);
      just_opened = true;
    } else if (parse_is_close(token)) {
      if (stack.size() > 1) {
        list.put(PARSE_CLOSE, open_here);
        stack.pop_back();
        opened.pop_back();
      }
      just_opened = false;
    } else {
      --remaining[cur];
      list.put(token);
      just_opened = false;
    }
  }
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) list.put(PARSE_CLOSE, *it);
  return static_cast<int>(out->size());
}
