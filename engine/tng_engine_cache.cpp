// Dropping what the fast kernel keeps for the current anomaly.
#include "engine/tng_engine_cache.h"

#include "engine/section_data.h"
#include "engine/tng_field.h"

namespace quilmar {

void InvalidateTngEngineCache(SectionData& section) {
  if (section.EngineCache) section.EngineCache->sineSumsValid = false;
}

}  // namespace quilmar
