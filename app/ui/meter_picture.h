#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace tovrel {

// The menu-bar payload as the tray draws it. Built from the channel's map by `of`, which
// checks every key and value: a payload that is not of that shape is not drawn.
struct MeterPicture {
    struct Slot {
        double home = 0;
        double external = 0;
        bool dominated = false;
        bool operator==(const Slot&) const = default;
    };
    struct Share {
        double fraction = 0;
        QColor colour;
        bool operator==(const Share&) const = default;
    };
    struct AppSlot {
        double out = 0;
        double in = 0;
        bool operator==(const AppSlot&) const = default;
    };
    struct App {
        QString name;
        QString chip;
        QColor chipColour;
        bool blocked = false;
        std::array<AppSlot, 6> bars{};
        bool operator==(const App&) const = default;
    };

    QString latestCountry;
    QString latestOperator;
    QColor latestColour;
    QString sentence;
    std::array<Slot, 6> bars{};
    std::vector<Share> split;
    std::vector<App> apps;  // at most three
    QColor accentOut, accentIn, home, external, mixed, blocked, surface, surfaceRaised, border,
        textStrong, textDim, textFaint, controlBorder;

    bool operator==(const MeterPicture&) const = default;

    // Fractions are clamped to 0..1; lists longer than the meter draws are cut.
    static std::optional<MeterPicture> of(const QVariant& payload);
};

}  // namespace tovrel
