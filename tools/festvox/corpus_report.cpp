/*
 * Formats a corpus cut as plain text: a coverage line, then a line for each diphone that was
 * flagged, filled or left empty, then a table of join distances. The table sets the cut under
 * report beside a second cut, of which only the dictionary's join figures are used.
 */
#include "tools/festvox/corpus_report.h"

#include <cstdio>

#include "tools/festvox/join_quality.h"

namespace kvx::festvox {

namespace {

std::string format(const char* pattern, auto... values) {
  // snprintf cuts a longer line at 255 characters; the lines that name pairs are joined as strings
  // instead, so this limit does not touch them.
  char line[256];
  std::snprintf(line, sizeof line, pattern, values...);
  return line;
}

}  // namespace

std::string corpus_report(const LabelTable& phones, const CorpusCut& cut, const CorpusCut& first_instances) {
  const size_t n = phones.rows().size();
  std::string out;
  out += format("coverage: %d instances, %d set aside; %d of %zu diphones present, %d with three instances or more; "
                "%zu filled from stand-ins, %zu empty\n",
                cut.instances, cut.rejected, cut.pairs_present, n * n, cut.pairs_three_or_more,
                cut.filling.filled.size(), cut.filling.empty.size());
  for (const PhonePair& pair : cut.flagged)
    out += "every instance set aside, the least deviant kept: " + pair_name(phones, pair) + "\n";
  for (const Fill& fill : cut.filling.filled)
    out += "filled " + pair_name(phones, fill.cell) + " from " + pair_name(phones, fill.from) + "\n";
  for (const PhonePair& pair : cut.filling.empty) out += "empty " + pair_name(phones, pair) + "\n";

  const std::vector<JoinRow> median = join_figures(cut.setup.dictionary);
  const std::vector<JoinRow> first = join_figures(first_instances.setup.dictionary);
  out += "joins at a phone's middle, mel-cepstral distance in dB, median and 95th percentile:\n";
  out += format("%-6s %8s %18s %18s\n", "class", "joins", "median instance", "first instance");
  // Rows are paired by position, so both cuts must give their groups in the same order; the
  // group's name and the join count come from the median cut.
  for (size_t i = 0; i < median.size() && i < first.size(); ++i)
    out += format("%-6s %8zu %8.2f %8.2f  %8.2f %8.2f\n", median[i].group.c_str(), median[i].joins, median[i].median,
                  median[i].p95, first[i].median, first[i].p95);
  return out;
}

}  // namespace kvx::festvox
