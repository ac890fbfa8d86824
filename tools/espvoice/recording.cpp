/*
 * Turns an utterance's table rows into audio at the voice's rate plus one sample span per row. The
 * rows' mnemonics become both the text to speak and the list of expected phonemes; the events that
 * come back must match that list, or the carrier is refused. Matching runs on the library's sample
 * positions, so it comes before resampling, and each boundary is then rescaled and shifted by the
 * leading zeros.
 */
#include "tools/espvoice/recording.h"

#include <algorithm>
#include <sstream>

#include "tools/espvoice/resample.h"

namespace kvx::espvoice {

namespace {

// The library's pause phonemes, which it adds at the ends of an utterance.
bool is_pause(const std::string& name) { return !name.empty() && name[0] == '_' && name != "_!"; }

std::string heard(const std::vector<PhonemeEvent>& events) {
  std::string text;
  for (const PhonemeEvent& e : events) text += (text.empty() ? "" : " ") + e.name;
  return "heard [" + text + "]";
}

}  // namespace

bool locate_phonemes(const std::vector<PhonemeEvent>& events, const std::vector<std::string>& expected,
                     const std::vector<size_t>& first_phoneme, std::vector<int>* starts) {
  // k runs ahead of j by one for each link skipped, so events and expected phonemes stay paired.
  size_t k = 0;
  for (size_t j = 0; j < expected.size(); ++j, ++k) {
    int link = -1;
    const bool opens_row = j > 0 && std::find(first_phoneme.begin(), first_phoneme.end(), j) != first_phoneme.end();
    // A link that the table itself asks for is matched as an ordinary phoneme, not skipped.
    if (opens_row && k < events.size() && events[k].name == kLinkPhoneme && expected[j] != kLinkPhoneme) {
      link = events[k].sample;
      ++k;
    }
    if (k >= events.size() || events[k].name != expected[j]) return false;
    // With a link at 1000 and the phoneme after it at 1400, the row begins at 1200.
    starts->push_back(link < 0 ? events[k].sample : link + (events[k].sample - link) / 2);
  }
  // Events left over mean that something extra was spoken, which fails the match too.
  return k == events.size();
}

std::vector<std::string> mnemonics(const festvox::LabelRow& row) {
  std::vector<std::string> out;
  std::istringstream words(row.festvox);
  for (std::string word; words >> word;) out.push_back(word);
  return out;
}

bool record(EspeakSession& session, const festvox::LabelTable& table, const Utterance& utterance, Recording* out,
            std::string* problem) {
  const std::vector<int>& rows = utterance.rows;
  const bool lead_silence = !rows.empty() && rows.front() == 0;
  // A lone silence row counts as the lead only, which leaves nothing to speak and ends in the
  // error below.
  const bool tail_silence = rows.size() > 1 && rows.back() == 0;
  const size_t first = lead_silence ? 1 : 0;
  const size_t last = rows.size() - (tail_silence ? 1 : 0);  // one past the last spoken row

  std::string text;
  std::vector<std::string> expected;
  std::vector<size_t> first_phoneme;   // per spoken row, the index of its first phoneme
  for (size_t i = first; i < last; ++i) {
    first_phoneme.push_back(expected.size());
    if (static_cast<int>(i) == utterance.second_word) text += " ";
    if (static_cast<int>(i) == utterance.stressed) text += "'";
    for (const std::string& m : mnemonics(table.rows()[static_cast<size_t>(rows[i])])) {
      expected.push_back(m);
      text += m;
    }
  }
  if (expected.empty()) {
    *problem = "nothing to speak";
    return false;
  }
  // The pause stays out of expected because the loop below strips it with the library's own
  // trailing pauses.
  if (tail_silence && utterance.closing_pause) text += kShortPause;
  Speech speech = session.speak(text);
  std::vector<PhonemeEvent> events = speech.events;
  // Where the spoken phonemes end: the first of the trailing pauses.
  int spoken_end = static_cast<int>(speech.samples.size());
  while (!events.empty() && is_pause(events.back().name)) {
    spoken_end = events.back().sample;
    events.pop_back();
  }
  size_t skip = 0;
  while (skip < events.size() && is_pause(events[skip].name)) ++skip;
  events.erase(events.begin(), events.begin() + static_cast<long>(skip));
  std::vector<int> starts;
  if (!locate_phonemes(events, expected, first_phoneme, &starts) || speech.samples.empty()) {
    *problem = heard(events);
    return false;
  }

  std::vector<int16_t> converted;
  if (!resample(speech.samples, session.rate(), kVoiceRate, &converted, problem)) return false;
  Recording r;
  r.samples.assign(kLeadZeros, 0);
  r.samples.insert(r.samples.end(), converted.begin(), converted.end());
  r.samples.insert(r.samples.end(), kTailZeros, 0);
  // Where a phoneme (or, one past the last, the spoken end) begins, at the
  // voice's rate.
  const auto at = [&](size_t phoneme) {
    // Rows of two phonemes and one give first_phoneme {0, 2}: the first row ends at starts[2], the
    // second at index 3, past the list, hence at spoken_end.
    const int sample = phoneme < starts.size() ? starts[phoneme] : spoken_end;
    return kLeadZeros + rescale_position(sample, session.rate(), kVoiceRate);
  };
  if (lead_silence) r.spans.push_back({0, 0, at(0)});
  for (size_t k = 0; k < first_phoneme.size(); ++k) {
    const int start = at(first_phoneme[k]);
    // Each row ends where the next begins, so the spans leave no gap between them.
    const int end = at(k + 1 < first_phoneme.size() ? first_phoneme[k + 1] : expected.size());
    r.spans.push_back({rows[first + k], start, end});
  }
  if (tail_silence) r.spans.push_back({0, at(expected.size()), static_cast<int>(r.samples.size())});
  *out = std::move(r);
  // The caller's recording is replaced only here, so a failure leaves it untouched.
  return true;
}

}  // namespace kvx::espvoice
