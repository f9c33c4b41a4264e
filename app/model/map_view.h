#pragma once

namespace tovrel {

// How a destination is placed: by the server's country (`serverCc`) or by the operator's
// jurisdiction (`operatorCc`). The map, the country table, the chips, the filters and the daily
// bars all follow it.
enum class MapView { location, jurisdiction };

}  // namespace tovrel
