#pragma once

#include <string>
#include <vector>

#include "app/model/country_row.h"
#include "app/model/map_view.h"

namespace tovrel {

// The country table as a file: a header line naming the first column after `view`, then one line
// per row in the order shown, each ended by a line feed. Rates are whole bytes per second.
std::string countryTableCsv(const std::vector<CountryRow>& rows, MapView view);

}  // namespace tovrel
