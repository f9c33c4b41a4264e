#pragma once

namespace tovrel {

// How the map classes a place: the user's home country, another EEA country, any other
// country, or a destination with no country at all.
enum class NodeKind { home, eea, foreign, offMap };

}  // namespace tovrel
