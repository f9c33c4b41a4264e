/*
 * Maps each menu action to a fixed English text. The views returned point at string literals, so
 * they stay valid for the whole run.
 */
#include "app/ui/values/process_action.h"

namespace tovrel {

std::string_view label(ProcessAction action) {
    // There is no default case, so a compiler that checks enum switches can warn about an action
    // without a text.
    switch (action) {
        case ProcessAction::export_:
            return "Export";
        case ProcessAction::copyDestinations:
            return "Copy destinations";
        case ProcessAction::showOnly:
            return "Show only this app";
        case ProcessAction::revealInFinder:
#if defined(__APPLE__)
            return "Reveal in Finder";
#else
            // Finder is the macOS file manager; elsewhere the desktop's own one shows the file.
            return "Show in File Manager";
#endif
        case ProcessAction::quit:
            return "Quit";
        case ProcessAction::kill:
            return "Kill";
        case ProcessAction::block:
            return "Block";
        case ProcessAction::unblock:
            return "Unblock";
    }
    // Reached only by a value outside the enumerators.
    return "Export";
}

}  // namespace tovrel
