// Dropping what the fast kernel keeps for the current anomaly.
#include "engine/tng_engine_cache.h"

#include "engine/tng_field.h"
#include "core/tng_session.h"

namespace quilmar {

void InvalidateTngEngineCache(TngSession& session) {
  if (session.EngineCache) session.EngineCache->sineSumsValid = false;
}

}  // namespace quilmar
