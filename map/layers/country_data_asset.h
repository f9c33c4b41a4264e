#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "map/country_data.h"

class QObject;

namespace tovrel {

using CountryDataReady = std::function<void(std::shared_ptr<const CountryData>)>;
using CountryDataFailed = std::function<void(const QString& message)>;

// The shipped "countries.bin", read from the application's resources and decoded. Throws
// FormatError, std::out_of_range or std::runtime_error (missing resource).
CountryData loadCountryDataAsset();

// CountryData.load: the same, delivered on a later turn of `context`'s event loop through
// exactly one of the two callbacks; nothing arrives once `context` is gone. Not retried.
void loadCountryData(QObject* context, CountryDataReady ready, CountryDataFailed failed);

}  // namespace tovrel
