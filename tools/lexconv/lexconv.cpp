/*
 * Reads three text formats into plain structures and merges them into one value text per
 * lower-case word. The readers work line by line and stop at the first line they reject, leaving
 * what they had already stored in the output container. convert then groups dictionary entries and
 * tags by lower-cased word, filters the tags with kept_tags, shares them among the homographs and
 * has pronunciation translate the phones. A phone missing from the table does not stop the
 * conversion: that word goes to the skipped list with its reason.
 */
#include "tools/lexconv/lexconv.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "thamwick3/common/lexicon.h"

namespace lexconv {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 can give as plain char.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The quoted word that opens a line: ("word" ...; false when there is none.
bool opening_word(const std::string& line, std::string* word, size_t* after) {
  // rfind with position 0 tests only the start of the line, so an indented entry is not
  // recognised.
  if (line.rfind("(\"", 0) != 0) return false;
  const size_t end = line.find('"', 2);
  // An end of 2 means an empty word, as in (""), which is refused like a missing quote.
  if (end == std::string::npos || end == 2) return false;
  *word = line.substr(2, end - 2);
  *after = end + 1;
  return true;
}

// The word class a tag belongs to, as the dictionary names its homographs.
std::string tag_class(const std::string& tag, bool past_class) {
  if (tag.rfind("NN", 0) == 0) return "n";
  // These two must be tested before the general VB prefix, which would also catch them. VBN gives
  // "v_p" when the word has a past-tense homograph and "v" when it has none.
  if (tag == "VBD" || tag == "VBN") return past_class ? "v_p" : "v";
  if (tag.rfind("VB", 0) == 0) return "v";
  if (tag.rfind("JJ", 0) == 0) return "j";
  if (tag == "DT") return "dt";
  return "";
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& part : parts) {
    // The separator goes in only once out holds text, so empty parts at the front leave no
    // separator behind.
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace

bool read_phone_table(std::istream& in, PhoneTable* table, std::string* error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Skipped lines still advance the number, so an error names the line's real place in the file.
    if (line.empty() || line[0] == '#' || line.rfind("cmu,", 0) == 0) continue;
    std::vector<std::string> fields;
    std::stringstream cells(line);
    // getline yields no field after a final comma: "A,x," gives two fields, and x then serves for
    // unstressed syllables too.
    for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || fields[1].empty()) {
      *error = "phone table line " + std::to_string(number) + ": want cmu,stressed[,unstressed]";
      return false;
    }
    (*table)[fields[0]] = PhoneForms{fields[1], fields.size() == 3 ? fields[2] : fields[1]};
  }
  return true;
}

bool read_dictionary(std::istream& in, std::vector<DictEntry>* entries, std::string* error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    DictEntry entry;
    size_t at = 0;
    if (!opening_word(line, &entry.word, &at)) {
      if (line.empty() || line[0] != '(') continue;  // the header and blank lines
      *error = "dictionary line " + std::to_string(number) + ": no quoted word";
      return false;
    }
    // The class is the text after the quoted word up to the next white space.
    std::stringstream rest(line.substr(at));
    rest >> entry.word_class;
    // Syllables: ((phone phone ...) stress)
    for (size_t open = line.find("((", at); open != std::string::npos; open = line.find("((", open + 2)) {
      while (line[open + 2] == '(') ++open;  // the list's own bracket comes first
      // By now open + 2 is the first character of the phones. In "(((k ae t) 1)" open has moved
      // from 0 to 1, the phones start at 3, close is 9 and the stress digit is at 11.
      const size_t close = line.find(')', open);
      // The stress mark is read two characters past the bracket, so a line that ends sooner stops
      // the scan; syllables already found are kept.
      if (close == std::string::npos || close + 2 >= line.size()) break;
      Syllable syllable;
      std::stringstream phones(line.substr(open + 2, close - open - 2));
      for (std::string phone; phones >> phone;) syllable.phones.push_back(phone);
      // Any mark other than 0 counts as stressed, so secondary stress is not told apart here.
      syllable.stressed = line[close + 2] != '0';
      entry.syllables.push_back(std::move(syllable));
    }
    if (entry.syllables.empty()) {
      *error = "dictionary line " + std::to_string(number) + ": no syllable";
      return false;
    }
    entries->push_back(std::move(entry));
  }
  return true;
}

bool read_poslex(std::istream& in, std::vector<TaggedWord>* words, std::string* error) {
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    TaggedWord word;
    size_t at = 0;
    if (!opening_word(line, &word.word, &at)) {
      if (line.empty() || line[0] != '(') continue;
      *error = "part-of-speech line " + std::to_string(number) + ": no quoted word";
      return false;
    }
    // Pairs: (tag logprob)
    for (size_t open = line.find('(', at); open != std::string::npos; open = line.find('(', open + 1)) {
      const size_t close = line.find(')', open);
      if (close == std::string::npos) break;
      std::stringstream pair(line.substr(open + 1, close - open - 1));
      std::string tag;
      double probability = 0;
      // Bracketed text that is not a tag followed by a number is passed over without an error, and
      // a word may end up with no tags at all.
      if (pair >> tag >> probability) word.tags.emplace_back(tag, probability);
    }
    words->push_back(std::move(word));
  }
  return true;
}

// Unknown tags are dropped before the best probability is taken, so they cannot raise the
// threshold. With known tags at -0.5, -2.0 and -4.0 the limit is -3.5, and the first two are kept.
std::vector<std::string> kept_tags(const std::vector<std::pair<std::string, double>>& tags) {
  std::vector<std::pair<std::string, double>> known;
  for (const auto& [tag, probability] : tags) {
    const std::string name = upper(tag);
    const int code = lexicon_symbol_code(name.data(), name.size());
    if (code != 0 && lexicon_symbol_is_tag(code)) known.emplace_back(name, probability);
  }
  // A stable sort leaves equally probable tags in the order they came, which keeps the output
  // repeatable.
  std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> kept;
  for (const auto& [name, probability] : known) {
    if (probability >= known.front().second - kRareGap) kept.push_back(name);
  }
  return kept;
}

bool pronunciation(const DictEntry& entry, const PhoneTable& phones, std::string* text) {
  // The start value is an index no syllable has, so a word without stress gets no "*".
  size_t last_stressed = entry.syllables.size();
  for (size_t i = 0; i < entry.syllables.size(); ++i) {
    if (entry.syllables[i].stressed) last_stressed = i;
  }
  std::vector<std::string> syllables;
  for (size_t i = 0; i < entry.syllables.size(); ++i) {
    const Syllable& syllable = entry.syllables[i];
    std::vector<std::string> out;
    for (const std::string& phone : syllable.phones) {
      const auto found = phones.find(phone);
      // *text is written only at the end, so a failure leaves it as it was.
      if (found == phones.end()) return false;
      out.push_back(syllable.stressed ? found->second.stressed : found->second.unstressed);
    }
    // With syllables 0 and 2 stressed, 0 ends in "~", 1 has no mark and 2 ends in "*".
    if (syllable.stressed) out.push_back(i == last_stressed ? "*" : "~");
    syllables.push_back(join(out, " "));
  }
  *text = join(syllables, " . ");
  return true;
}

Conversion convert(const std::vector<DictEntry>& dictionary, const std::vector<TaggedWord>& tagged,
                   const PhoneTable& phones) {
  Conversion result;
  // Tags by lower-case word, the best probability of each tag.
  std::map<std::string, std::map<std::string, double>> tags_of;
  for (const TaggedWord& word : tagged) {
    auto& best = tags_of[lower(word.word)];
    for (const auto& [tag, probability] : word.tags) {
      const auto found = best.find(tag);
      // Spellings that differ only in case share one entry here, so the same tag can turn up more
      // than once.
      if (found == best.end() || probability > found->second) best[tag] = probability;
    }
  }
  // Homographs by lower-case word, in dictionary order, one per class.
  std::map<std::string, std::vector<const DictEntry*>> homographs;
  for (const DictEntry& entry : dictionary) {
    // The lists hold pointers into dictionary, which must not be changed or resized while they are
    // in use.
    auto& list = homographs[lower(entry.word)];
    const bool seen = std::any_of(list.begin(), list.end(),
                                  [&](const DictEntry* e) { return e->word_class == entry.word_class; });
    // For two entries of the same class the first pronunciation wins.
    if (!seen) list.push_back(&entry);
  }

  for (const auto& [word, list] : homographs) {
    std::vector<std::string> tags;
    if (const auto found = tags_of.find(word); found != tags_of.end()) {
      tags = kept_tags(std::vector<std::pair<std::string, double>>(found->second.begin(), found->second.end()));
    }
    const bool past_class = std::any_of(list.begin(), list.end(), [](const DictEntry* e) { return e->word_class == "v_p"; });
    // Each tag goes to the homograph of its class, else to the first one.
    std::vector<std::vector<std::string>> split(list.size());
    for (const std::string& tag : tags) {
      // A tag whose class no homograph has stays at 0, the first one. Classes are unique within a
      // list, so at most one matches.
      size_t to = 0;
      for (size_t h = 0; h < list.size(); ++h) {
        if (list[h]->word_class == tag_class(tag, past_class)) to = h;
      }
      split[to].push_back(tag);
    }
    std::string value;
    bool usable = true;
    for (size_t h = 0; h < list.size() && usable; ++h) {
      // A later homograph is reached through its tags only.
      if (h > 0 && split[h].empty()) continue;
      std::string pron;
      if (!pronunciation(*list[h], phones, &pron)) {
        result.skipped.push_back(word + "\ta phone outside the phone table");
        usable = false;
        break;
      }
      value += h == 0 ? "/" : " // ";
      // Tags NN and VB split over a noun and a verb give "/NN p1 // VB p2"; a first homograph
      // without tags still gives "/ p1".
      value += join(split[h], "/") + " " + pron;
    }
    if (usable) result.values[word] = value;
  }
  // Words the dictionary does not pronounce keep their tags.
  for (const auto& [word, best] : tags_of) {
    // A word skipped for an unknown phone is still in homographs, so it does not come back here
    // with tags alone.
    if (homographs.count(word) != 0) continue;
    const std::vector<std::string> tags =
        kept_tags(std::vector<std::pair<std::string, double>>(best.begin(), best.end()));
    if (!tags.empty()) result.values[word] = "/" + join(tags, "/");
  }
  return result;
}

}  // namespace lexconv
