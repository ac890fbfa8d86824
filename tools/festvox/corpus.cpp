/*
 * Reads recorded utterances and puts their phone ends and frame times on one scale, sample
 * positions in the wave. read_corpus lists the waves, loads the three files of each and hands them
 * to read_utterance, which takes the wave first because the labels and the track are checked
 * against its rate and length. Both kinds of time pass through sample_of, so a phone end and a
 * mark at the same time fall on the same sample. The first refusal ends the reading, and the
 * caller's output is assigned only after everything has passed.
 */
#include "tools/festvox/corpus.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/festvox/est_track.h"
#include "tools/festvox/phone_labels.h"
#include "tools/festvox/riff_wave.h"

namespace kvx::festvox {

namespace {

namespace fs = std::filesystem;

// The sample of a time; -1 for a time past any wave this reads.
long sample_of(double seconds, int rate) {
  // 0.0125 s at 16000 Hz is sample 200. The bound of 2e9 lies below the largest 32-bit int, so the
  // callers' casts to int cannot overflow; a NaN fails the comparisons and gives -1 too.
  const double n = std::round(seconds * rate);
  return n >= 0 && n < 2e9 ? static_cast<long>(n) : -1;
}

bool segments_of(const std::vector<LabelledPhone>& labelled, const LabelTable& phones, const Utterance& u,
                 int rate, std::vector<Segment>* out, std::string* error) {
  const long length = static_cast<long>(u.samples.size());
  long start = 0;
  for (size_t i = 0; i < labelled.size(); ++i) {
    Segment s;
    s.phone = phones.find(labelled[i].name);
    if (s.phone < 0) {
      *error = "phone " + std::to_string(i + 1) + " '" + labelled[i].name + "' is not in the label table";
      return false;
    }
    const long end = sample_of(labelled[i].end, rate);
    if (end < 0 || end > length) {
      *error = "phone " + std::to_string(i + 1) + " ends past the wave";
      return false;
    }
    // Compared after rounding, so this refuses labels that run backwards as well as ones too close
    // together: at 16000 Hz, 0.10000 s and 0.10002 s are both sample 1600.
    if (end <= start) {
      *error = "phone " + std::to_string(i + 1) + " is shorter than a sample";
      return false;
    }
    s.start = static_cast<int>(start);
    s.end = static_cast<int>(end);
    out->push_back(s);
    start = end;
  }
  return true;
}

bool marks_of(const EstTrack& track, const Utterance& u, int rate, std::vector<int>* out, std::string* error) {
  const long length = static_cast<long>(u.samples.size());
  for (size_t k = 0; k < track.times.size(); ++k) {
    const long mark = sample_of(track.times[k], rate);
    // A mark names a sample, so it must be below length, while a phone's end may equal it.
    if (mark < 0 || mark >= length) {
      *error = "frame " + std::to_string(k) + " lies outside the wave";
      return false;
    }
    if (!out->empty() && mark <= out->back()) {
      *error = "frame " + std::to_string(k) + " falls on the sample of the frame before it";
      return false;
    }
    out->push_back(static_cast<int>(mark));
  }
  return true;
}

bool read_file(const fs::path& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read";
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

bool read_utterance(const std::string& name, const UtteranceFiles& files, const LabelTable& phones,
                    Utterance* out, std::string* error) {
  const auto fail = [&](const std::string& file, const std::string& why) {
    *error = file + ": " + why;
    return false;
  };
  Utterance u;
  u.name = name;
  PcmWave wave;
  std::string why;
  if (!read_riff_wave(files.wave, &wave, &why)) return fail("wav/" + name + ".wav", why);
  u.rate = wave.rate;
  // Moved before the labels and the track are read, since segments_of and marks_of take the wave's
  // length from u.samples.
  u.samples = std::move(wave.samples);

  std::vector<LabelledPhone> labelled;
  if (!read_phone_labels(files.labels, &labelled, &why) ||
      !segments_of(labelled, phones, u, wave.rate, &u.segments, &why))
    return fail("lab/" + name + ".lab", why);

  TrackShape shape;
  shape.max_frames = kMaxUtteranceFrames;
  EstTrack track;
  size_t used = 0;
  if (!read_track(files.track, shape, &track, &used, &why) || !marks_of(track, u, wave.rate, &u.marks, &why))
    return fail("mcep/" + name + ".mcep", why);
  *out = std::move(u);
  return true;
}

bool read_corpus(const std::string& folder, const LabelTable& phones, Corpus* corpus, std::string* error) {
  const fs::path root(folder);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root / "wav", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".wav") names.push_back(it->path().stem().string());
  // Covers both a folder that cannot be opened and a listing that breaks off midway, as either
  // ends the loop.
  if (ec) {
    *error = (root / "wav").string() + ": " + ec.message();
    return false;
  }
  if (names.empty()) {
    *error = (root / "wav").string() + ": no .wav file";
    return false;
  }
  // A directory is listed in no fixed order; sorting makes the order of the utterances, and which
  // refusal is met first, the same on every run.
  std::sort(names.begin(), names.end());
  Corpus c;
  for (const std::string& name : names) {
    std::string wave;
    std::string labels;
    std::string track;
    if (!read_file(root / "wav" / (name + ".wav"), &wave, error) ||
        !read_file(root / "lab" / (name + ".lab"), &labels, error) ||
        !read_file(root / "mcep" / (name + ".mcep"), &track, error))
      return false;
    Utterance u;
    if (!read_utterance(name, {wave, labels, track}, phones, &u, error)) return false;
    if (c.rate == 0) c.rate = u.rate;
    if (u.rate != c.rate) {
      *error = "wav/" + name + ".wav: sampled at " + std::to_string(u.rate) + " Hz, the others at " +
               std::to_string(c.rate) + " Hz";
      return false;
    }
    c.utterances.push_back(std::move(u));
  }
  *corpus = std::move(c);
  return true;
}

}  // namespace kvx::festvox
