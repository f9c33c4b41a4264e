/*
 * Finds the continent of a two-letter country code by scanning a constant table with one string of
 * codes per continent.
 */
#include "tools/data/country_continents.h"

#include <array>

namespace tovrel {
namespace {

struct ContinentCountries {
    Continent continent;
    // The lookup steps through this in threes, so exactly one space must separate the codes, also
    // where a literal continues on the next line.
    std::string_view codes;  // two-letter codes separated by spaces
};

// Cyprus is counted with Europe, Turkey, Georgia, Armenia and Azerbaijan with Asia, as
// the usual geolocation tables do.
constexpr std::array<ContinentCountries, 7> kContinents{{
    {{"AF", "Africa"},
     "AO BF BI BJ BW CD CF CG CI CM CV DJ DZ EG EH ER ET GA GH GM GN GQ GW KE KM LR LS LY MA MG "
     "ML MR MU MW MZ NA NE NG RE RW SC SD SH SL SN SO SS ST SZ TD TG TN TZ UG YT ZA ZM ZW"},
    {{"AN", "Antarctica"}, "AQ BV GS HM TF"},
    {{"AS", "Asia"},
     "AE AF AM AZ BD BH BN BT CC CN CX GE HK ID IL IN IO IQ IR JO JP KG KH KP KR KW KZ LA LB LK "
     "MM MN MO MV MY NP OM PH PK PS QA SA SG SY TH TJ TL TM TR TW UZ VN YE"},
    {{"EU", "Europe"},
     "AD AL AT AX BA BE BG BY CH CY CZ DE DK EE ES FI FO FR GB GG GI GR HR HU IE IM IS IT JE LI "
     "LT LU LV MC MD ME MK MT NL NO PL PT RO RS RU SE SI SJ SK SM UA VA XK"},
    {{"NA", "North America"},
     "AG AI AW BB BL BM BQ BS BZ CA CR CU CW DM DO GD GL GP GT HN HT JM KN KY LC MF MQ MS MX NI "
     "PA PM PR SV SX TC TT US VC VG VI"},
    {{"OC", "Oceania"},
     "AS AU CK FJ FM GU KI MH MP NC NF NR NU NZ PF PG PN PW SB TK TO TV UM VU WF WS"},
    {{"SA", "South America"}, "AR BO BR CL CO EC FK GF GY PE PY SR UY VE"},
}};

}  // namespace

// The comparison is case-sensitive, so "de" finds nothing. The returned views point to string
// literals and stay valid for the whole run.
std::optional<Continent> continentOf(std::string_view countryCode) {
    if (countryCode.size() != 2) {
        return std::nullopt;
    }
    for (const auto& entry : kContinents) {
        // Two letters and a space make a step of three. The last code has no space after it, so
        // the bound asks for two more characters: in "AQ BV GS HM TF", 14 long, TF at 12 is still
        // read.
        for (size_t at = 0; at + 2 <= entry.codes.size(); at += 3) {
            if (entry.codes.substr(at, 2) == countryCode) {
                return entry.continent;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tovrel
