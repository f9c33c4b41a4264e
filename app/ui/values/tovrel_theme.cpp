/*
 * Supplies the light and dark colour tables and blends one record into another. light() and dark()
 * each build their table once and return that same object on later calls. Each table carries the
 * map palette of its own variant, so code holding one of these records has the map colours too.
 * lerp() returns a new record and leaves both inputs alone, so a blend may itself be the start or
 * the target of the next one.
 */
#include "app/ui/values/tovrel_theme.h"

namespace tovrel {

// Function-local, so other static initialisers may already ask for a theme.
const TovrelTheme& TovrelTheme::light() {
    // Built on the first call; the language makes other threads wait until that is done.
    // Designated initialisers have to follow the declaration order of the struct, so moving a
    // member in the header means moving its line here and in dark().
    static const TovrelTheme theme{
        .surface = 0xFFF4F7FB,
        .chrome = 0xFFE9EFF5,
        .surfaceRaised = 0xFFE2EAF2,
        .controlFill = 0xFFFFFFFF,
        .tileFill = 0xFFD3DDE8,
        .activeSegment = 0xFFFFFFFF,
        .appTile = 0xFFD6E1EC,
        .selectionShade = 0xFFDBE7F5,
        .rowSelected = 0xFFC6DAEF,
        .rowHover = 0x0D0B1727,
        .warningFill = 0xFFFBECD4,
        .noticeFill = 0xFFD9F0ED,
        .noticeText = 0xFF0A4A46,
        .border = 0xFFDAE2EA,
        .hairline = 0xFFE3E9F0,
        .controlBorder = 0xFFC7D2DE,
        .neutralBorder = 0xFFAFBDCC,
        .accent = 0xFF4A7FBF,
        .textStrong = 0xFF0B1727,
        .text = 0xFF16263A,
        .textDim = 0xFF4C607A,
        .textFaint = 0xFF5A6D82,
        .chipText = 0xFF0E3560,
        .accentOut = 0xFF9E5C0A,
        .accentIn = 0xFF0A6F69,
        .homeChip = 0xFFCDEBD8,
        .home = 0xFF226B3C,
        .externalChip = 0xFFF5D5DC,
        .external = 0xFF9E2540,
        .localChip = 0xFFCBDFF4,
        .local = 0xFF1F5FA8,
        .mixedChip = 0xFFFADCC8,
        .mixed = 0xFFB04A10,
        .blocked = 0xFFC0271F,
        .us = 0xFF9E2540,
        .other = 0xFFC4778A,
        .unmapped = 0xFFBFC9D5,
        .map = MapTheme::light(),
    };
    return theme;
}

const TovrelTheme& TovrelTheme::dark() {
    // A role left out of this list would still compile and hold 0, so a new role needs a line in
    // both variants.
    static const TovrelTheme theme{
        .surface = 0xFF111D2A,
        .chrome = 0xFF0F1A26,
        .surfaceRaised = 0xFF1B2836,
        .controlFill = 0xFF16222F,
        .tileFill = 0xFF0B1520,
        .activeSegment = 0xFF2A3D52,
        .appTile = 0xFF223246,
        .selectionShade = 0xFF17283A,
        .rowSelected = 0xFF243850,
        .rowHover = 0x14FFFFFF,
        .warningFill = 0xFF3A2A1A,
        .noticeFill = 0xFF16323A,
        .noticeText = 0xFFCDE7E4,
        .border = 0xFF1F2D3C,
        .hairline = 0xFF1A2837,
        .controlBorder = 0xFF2A3B4E,
        .neutralBorder = 0xFF3A4C60,
        .accent = 0xFF4E7CA8,
        .textStrong = 0xFFF2F6FA,
        .text = 0xFFE7EEF5,
        .textDim = 0xFF9FB0C2,
        .textFaint = 0xFF7F92A7,
        .chipText = 0xFFDDEBF7,
        .accentOut = 0xFFF4A93B,
        .accentIn = 0xFF3CC6BC,
        .homeChip = 0xFF21422F,
        .home = 0xFF7FCF84,
        .externalChip = 0xFF42232C,
        .external = 0xFFD96F86,
        .localChip = 0xFF23405F,
        .local = 0xFF7FB2E8,
        .mixedChip = 0xFF4A2C14,
        .mixed = 0xFFF0843C,
        .blocked = 0xFFFF5A5A,
        .us = 0xFFD96F86,
        .other = 0xFF8E4E5C,
        .unmapped = 0xFF2F3D4E,
        .map = MapTheme::dark(),
    };
    return theme;
}

// Blends role by role into a value of its own. Because the start is whatever record this is, a
// theme change that begins before the previous one has finished can set off from the colours
// reached so far. t is handed to lerpArgb as given.
TovrelTheme TovrelTheme::lerp(const TovrelTheme* target, double t) const {
    // Checked before any field of the target is read; t has no effect on this path.
    if (target == nullptr) return *this;
    // Starts as a full copy, so a role without a line below would keep this record's colour for
    // every t instead of moving. A new role therefore needs its own line here as well as in the
    // two tables.
    TovrelTheme out = *this;
    out.surface = lerpArgb(surface, target->surface, t);
    out.chrome = lerpArgb(chrome, target->chrome, t);
    out.surfaceRaised = lerpArgb(surfaceRaised, target->surfaceRaised, t);
    out.controlFill = lerpArgb(controlFill, target->controlFill, t);
    out.tileFill = lerpArgb(tileFill, target->tileFill, t);
    out.activeSegment = lerpArgb(activeSegment, target->activeSegment, t);
    out.appTile = lerpArgb(appTile, target->appTile, t);
    out.selectionShade = lerpArgb(selectionShade, target->selectionShade, t);
    out.rowSelected = lerpArgb(rowSelected, target->rowSelected, t);
    // The one translucent role in both tables, so its blend moves the opacity along with the
    // colour.
    out.rowHover = lerpArgb(rowHover, target->rowHover, t);
    out.warningFill = lerpArgb(warningFill, target->warningFill, t);
    out.noticeFill = lerpArgb(noticeFill, target->noticeFill, t);
    out.noticeText = lerpArgb(noticeText, target->noticeText, t);
    out.border = lerpArgb(border, target->border, t);
    out.hairline = lerpArgb(hairline, target->hairline, t);
    out.controlBorder = lerpArgb(controlBorder, target->controlBorder, t);
    out.neutralBorder = lerpArgb(neutralBorder, target->neutralBorder, t);
    out.accent = lerpArgb(accent, target->accent, t);
    out.textStrong = lerpArgb(textStrong, target->textStrong, t);
    out.text = lerpArgb(text, target->text, t);
    out.textDim = lerpArgb(textDim, target->textDim, t);
    out.textFaint = lerpArgb(textFaint, target->textFaint, t);
    out.chipText = lerpArgb(chipText, target->chipText, t);
    out.accentOut = lerpArgb(accentOut, target->accentOut, t);
    out.accentIn = lerpArgb(accentIn, target->accentIn, t);
    out.homeChip = lerpArgb(homeChip, target->homeChip, t);
    out.home = lerpArgb(home, target->home, t);
    out.externalChip = lerpArgb(externalChip, target->externalChip, t);
    out.external = lerpArgb(external, target->external, t);
    out.localChip = lerpArgb(localChip, target->localChip, t);
    out.local = lerpArgb(local, target->local, t);
    out.mixedChip = lerpArgb(mixedChip, target->mixedChip, t);
    out.mixed = lerpArgb(mixed, target->mixed, t);
    out.blocked = lerpArgb(blocked, target->blocked, t);
    out.us = lerpArgb(us, target->us, t);
    out.other = lerpArgb(other, target->other, t);
    out.unmapped = lerpArgb(unmapped, target->unmapped, t);
    // The map theme also carries a label font and pulse sizes, and is taken as a unit: at t = 0.49
    // it is still this record's, at 0.5 the target's. A blend between two fixed themes thus yields
    // no more than two distinct map themes, however many steps it takes.
    out.map = t < 0.5 ? map : target->map;
    return out;
}

}  // namespace tovrel
