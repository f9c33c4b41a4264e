#pragma once

namespace tovrel {

// Registers the application's compiled-in assets (fonts, the operator table, the mascot images)
// under ":/assets/...", e.g. ":/assets/data/operators.json". Call once before the first use;
// later calls do nothing. The assets live in a static library, so without this call the linker
// would drop them.
void initAssets();

}  // namespace tovrel
