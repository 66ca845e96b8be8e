// The sweep's view of its caller when Python runs it.
//
// The sweep runs without the GIL. As it starts and after each N* it takes the GIL just
// long enough to let Python handle its signals: a KeyboardInterrupt becomes the sweep's
// stop request, and the exception is kept to be raised once the sweep has returned. After each N* it notes, as
// the batch tool's host does, where that section peaks (for the picks) and the node of
// its Gn max (for gn_max_x), and follows the sources through the sections.
#pragma once

#include <Python.h>

#include <vector>

#include "report/sweep_summary.h"
#include "picks/source_picks.h"
#include "engine/tng_sweep.h"
#include "python/src/last_message_sink.h"

namespace quilmar::python {

class PythonSweepHost : public SweepObserver {
 public:
  // Reads the profile, the section and the results after each N*.
  PythonSweepHost(const ProfileData& profile, const SectionData& section,
                  const SweepResults& results)
      : profile_(profile), section_(section), results_(results) {}
  ~PythonSweepHost() override;
  PythonSweepHost(const PythonSweepHost&) = delete;
  PythonSweepHost& operator=(const PythonSweepHost&) = delete;

  void ShowMessage(std::string_view text) override { messages_.ShowMessage(text); }
  BoxAnswer ShowCaptionedBox(std::string_view text, std::string_view caption,
                             BoxButtons buttons) override {
    return messages_.ShowCaptionedBox(text, caption, buttons);
  }
  void SweepStarting(const SweepResults& results, int32_t stepCount) override;
  void AdvanceProgress() override;
  bool StopRequested() override { return errorType_ != nullptr; }

  SectionPeaks& Peaks() { return peaks_; }
  SectionPeaks& GnMaxNodes() { return gnMaxNodes_; }
  std::vector<SourcePick> SourcePicks() const { return sources_.Picks(); }
  const SeriesNoise& SourceNoise() const { return sources_.Noise(); }
  bool SourceReadings() const { return sources_.NamesReadings(); }
  // True when a Python exception (KeyboardInterrupt, mostly) stopped the sweep. Call with
  // the GIL held: puts the exception back as Python's current error.
  bool RestoreInterrupt();

 private:
  // Lets Python run its signal handlers; keeps the exception one raised.
  void HandleSignals();
  const ProfileData& profile_;
  const SectionData& section_;
  const SweepResults& results_;
  LastMessageSink messages_;
  SectionPeaks peaks_;
  SectionPeaks gnMaxNodes_;
  SourceTracker sources_;
  // The exception a signal handler raised, owned until it is restored.
  PyObject* errorType_ = nullptr;
  PyObject* errorValue_ = nullptr;
  PyObject* errorTrace_ = nullptr;
};

}  // namespace quilmar::python
