// An engine with heap static data that loads duration model files, for the
// tests of the models and of the durations read from them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "global/syc/sycdata.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_engine.h"
#include "thamwick3/prosody/pro_model.h"

namespace protest {

// Loads a model file into an engine's static data and reads it back through the module's own
// lookups. Call load() or load_text() first and go on only if it returned true: lookup() and
// weight_at() dereference m_model, which is null until then.
class ModelEngine {
 public:
  ModelEngine() { SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0); }

  bool load(const std::string& path) {
    m_stad = SycGetStad(m_engine.get(), PRO_MODEL_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    // A failure here returns before the view and the model are set, so both keep their values from
    // an earlier load.
    if (m_stad == nullptr || SycLoadStad(epro_load_duration_model, m_engine.get(), PRO_MODEL_SEGMENT, m_stad, 0) == 0) {
      return false;
    }
    // The view is taken only after the load, since the model is then found through it by the
    // segment's handle.
    m_view = SycStaticDataView(m_engine.get(), PRO_MODEL_SEGMENT, m_stad);
    m_model = duration_model_at(m_view, m_stad->handle);
    return m_model != nullptr && m_stad->state == SYC_STAD_LOADED;
  }
  bool load_text(const std::string& text) { return load(m_dir.write("model.mdl", text)); }

  // Mean and deviation of a lookup, {-1, -1} when it fails.
  std::pair<double, double> lookup(const std::vector<const char*>& names) {
    double mean = 0;
    double deviation = 0;
    if (stats_lookup(m_engine.get(), m_view, *m_model, names.data(), static_cast<int>(names.size()), &mean,
                     &deviation) == 0) {
      // Tests can compare with -1 because the means and deviations they load are positive.
      return {-1, -1};
    }
    return {mean, deviation};
  }
  double weight_at(int position, int location, int domain) {
    return weight(m_view, *m_model, position, location, domain);
  }
  bool said(const std::string& piece) { return m_engine.said(piece); }
  std::string messages() { return m_engine.messages(); }
  SycProcess* engine() const { return m_engine.get(); }
  const SycStadView& view() const { return m_view; }
  const DurationModel* model() const { return m_model; }

 private:
  // Declared before the engine, so it is destroyed after it.
  kvx::test::TempDir m_dir;
  kvx::test::TestEngine m_engine;
  SycStad* m_stad = nullptr;
  SycStadView m_view{};
  const DurationModel* m_model = nullptr;
};

}  // namespace protest
