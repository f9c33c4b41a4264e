#include "assets/assets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of the global namespace.
static void initAssetsResource() { Q_INIT_RESOURCE(assets); }

namespace tovrel {

void initAssets() {
    static const bool initialised = (initAssetsResource(), true);
    (void)initialised;
}

}  // namespace tovrel
