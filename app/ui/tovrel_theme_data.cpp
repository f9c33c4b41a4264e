/*
 * Builds the toolkit palette and the theme bundle from a TovrelTheme record. tovrelThemeData picks
 * the record for the brightness and passes it through paletteFor, which also accepts records from
 * elsewhere, so both give the same colours for the same record.
 */
#include "app/ui/tovrel_theme_data.h"

#include "app/ui/theme_fonts.h"

namespace tovrel {

QPalette paletteFor(const TovrelTheme& t) {
    QPalette p;
    // Writes the colour to all three colour groups: active, inactive and disabled.
    const auto set = [&p](QPalette::ColorRole role, Argb argb) {
        p.setColor(QPalette::All, role, qColor(argb));
    };
    set(QPalette::Window, t.surface);
    set(QPalette::WindowText, t.text);
    set(QPalette::Base, t.controlFill);
    set(QPalette::AlternateBase, t.surfaceRaised);
    set(QPalette::Text, t.text);
    set(QPalette::BrightText, t.textStrong);
    set(QPalette::PlaceholderText, t.textFaint);
    set(QPalette::Button, t.controlFill);
    set(QPalette::ButtonText, t.text);
    set(QPalette::ToolTipBase, t.controlFill);
    set(QPalette::ToolTipText, t.text);
    set(QPalette::Highlight, t.accent);
    set(QPalette::HighlightedText, 0xFFFFFFFF);
    set(QPalette::Link, t.accent);
    set(QPalette::LinkVisited, t.accent);
    set(QPalette::Light, t.surfaceRaised);
    set(QPalette::Midlight, t.hairline);
    set(QPalette::Mid, t.controlBorder);
    set(QPalette::Dark, t.neutralBorder);
    set(QPalette::Shadow, 0x47000000);
    // Has to follow the calls above, since QPalette::All would overwrite the disabled group. Only
    // the text roles are dimmed; the other roles look the same when disabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, qColor(t.textFaint));
    }
    return p;
}

TovrelThemeData tovrelThemeData(Brightness brightness) {
    const TovrelTheme& theme =
        brightness == Brightness::light ? TovrelTheme::light() : TovrelTheme::dark();
    return {brightness, paletteFor(theme), themeFont(13), theme};
}

}  // namespace tovrel
