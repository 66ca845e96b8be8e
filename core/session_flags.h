// The flags that tie the parts of the session together, each set and cleared by the
// libraries named beside it.
#pragma once

namespace quilmar {

struct SessionFlags {
  // The user confirmed Stop: the running sweep ends after the N* it is computing. Set by
  // the front end, cleared by the sweep whichever way it returns.
  bool StopRequested = false;
  // The program itself is moving the N* navigator, so the front end ignores the change
  // event. Set around such moves by the front end and by the sweep.
  bool SuppressNavigatorEvents = false;
  // The last sweep ran to its end; its results may be browsed, probed and saved. Set by
  // the sweep; cleared when a sweep starts, when a load or a resampling replaces the
  // profile, and when the settings are read.
  bool ResultsReady = false;
};

}  // namespace quilmar
