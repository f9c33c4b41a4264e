#pragma once

#include <string>
#include <string_view>

namespace tovrel {

// The settings panel's note on the IP data in use, from the English description in the
// database's metadata (empty when no database is open). Tovrel's own open database names its
// sources and licences there; any other file is taken to be IPinfo's.
std::string ipDataNote(std::string_view databaseDescription);

}  // namespace tovrel
