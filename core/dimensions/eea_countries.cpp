#include "core/dimensions/eea_countries.h"

#include <algorithm>

namespace tovrel {

bool isEeaCountry(std::string_view code) {
    return std::find(eeaCountries.begin(), eeaCountries.end(), code) != eeaCountries.end();
}

}  // namespace tovrel
