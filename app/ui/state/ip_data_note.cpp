#include "app/ui/state/ip_data_note.h"

namespace tovrel {
namespace {

// How tools/data/build_open_db begins the description it writes.
constexpr std::string_view kOpenDatabase = "Tovrel open IP database";

}  // namespace

std::string ipDataNote(std::string_view databaseDescription) {
    if (!databaseDescription.starts_with(kOpenDatabase))
        return "IP data: IPinfo Lite, CC BY-SA 4.0.";
    std::string note = "IP data: ";
    note += databaseDescription;
    if (!note.ends_with('.')) note += '.';
    return note;
}

}  // namespace tovrel
