// What the fast field kernel keeps between calls within one sweep.
#pragma once

namespace quilmar {

struct TngEngineCache {};

}  // namespace quilmar
