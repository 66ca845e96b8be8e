// The session's start values.
#include "session/tng_session.h"

namespace quilmar {

// Puts the profile, sweep and image fields named here back to empty or zero and takes the panel's
// size; fields not named keep their values, so call it before installing a profile.
void SetSessionStartValues(TngSession& session, int32_t imageWidth, int32_t imageHeight) {
  session.ProfileX.clear();
  session.ProfileCba.clear();
  session.GnMaxByN.clear();
  session.SweptN.clear();
  session.DepthOfGnMaxByN.clear();
  session.ImageWidth = imageWidth;
  session.ImageHeight = imageHeight;
  session.XMin = 0.0;
  session.XMax = 0.0;
  session.SectionMin = 0.0;
  session.SectionMax = 0.0;
  session.ProfileBuffersAllocated = false;
  session.GridBuffersAllocated = false;
  session.PointCount = 0;
  session.MaxPoints = kMaxPoints;
}

}  // namespace quilmar
