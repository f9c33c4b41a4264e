/*
 * Reads the country file from Qt's resources, copies it into a byte vector and hands that to the
 * decoder. The deferred variant wraps the direct one in a zero-delay timer and turns its
 * exceptions into a message for the failure callback.
 */
#include "map/layers/country_data_asset.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

// Q_INIT_RESOURCE declares a function of the global namespace.
static void initCountriesResource() { Q_INIT_RESOURCE(countries); }

namespace tovrel {
namespace {

// The resource lives in a static library: without this call the linker would drop it.
void initMapResources() {
    // The comma expression gives the void call a value, so the static's one-time initialisation
    // runs it once, however often the data is loaded.
    static const bool done = (initCountriesResource(), true);
    (void)done;
}

}  // namespace

CountryData loadCountryDataAsset() {
    initMapResources();
    QFile file(QStringLiteral(":/") +
               QString::fromUtf8(CountryData::kAssetPath.data(),
                                 static_cast<qsizetype>(CountryData::kAssetPath.size())));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("countries.bin is missing");
    const QByteArray raw = file.readAll();
    std::vector<std::byte> bytes(static_cast<std::size_t>(raw.size()));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(bytes.data(), raw.constData(), bytes.size());
    return CountryData::decode(std::move(bytes));
}

void loadCountryData(QObject* context, CountryDataReady ready, CountryDataFailed failed) {
    QTimer::singleShot(0, context, [ready = std::move(ready), failed = std::move(failed)] {
        std::shared_ptr<const CountryData> data;
        QString message;
        try {
            data = std::make_shared<const CountryData>(loadCountryDataAsset());
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        // The callbacks run outside the try block, so an exception thrown by `ready` is not
        // reported as a failed load.
        if (data) {
            ready(std::move(data));
        } else {
            failed(message);
        }
    });
}

}  // namespace tovrel
