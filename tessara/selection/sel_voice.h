// The selection's voices: the shared voice handling of the unit-selection
// modules with the selection's own files (access data, crypto-polyphones,
// concatenation costs, segmentation) and selection parameters, and the view
// of the current voice that the search reads.
#pragma once

#include <memory>
#include <vector>

#include "tessara/lib_rule/us_voices.h"
#include "tessara/selection/sel_search.h"

class SelVoices : public UsVoices {
 public:
  explicit SelVoices(SycTask* task);
  ~SelVoices() override { close(); }

  // The selection parameters of a voice's entry ("-" or missing numbers:
  // the defaults).
  SelParams params(int voice) const;
  // Fills the view of a loaded voice (cost parameters: the defaults). False
  // when its data are not all there.
  bool view(int voice, SelVoiceView* out, std::unique_ptr<RuleEnv>* rules);

 protected:
  bool locate_files(UsVoiceData& d) override;
  bool load_files(int voice, UsVoiceSlot& s) override;
  void unload_files(UsVoiceSlot& s, bool release) override;

 private:
  int load_segmentation(SycStad* stad);
};
