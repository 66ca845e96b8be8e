// A session as the window's constructor leaves it, for tests that load or save through one.
#pragma once

#include <memory>

#include "session/tng_session.h"

namespace quilmar::testing_support {

// On the heap: a session's image rasters are half a megabyte.
inline std::unique_ptr<TngSession> FreshSession() {
  auto session = std::make_unique<TngSession>();
  SetSessionStartValues(*session, 300, 200);
  return session;
}

}  // namespace quilmar::testing_support
