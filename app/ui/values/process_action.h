#pragma once

#include <array>
#include <string_view>

namespace tovrel {

// The actions of an app row's menu. `export_` carries a trailing underscore because `export`
// is a C++ keyword.
enum class ProcessAction {
    export_,
    copyDestinations,
    showOnly,
    revealInFinder,
    quit,
    kill,
    block,
    unblock,
};

inline constexpr std::array<ProcessAction, 8> kProcessActions{
    ProcessAction::export_,  ProcessAction::copyDestinations,
    ProcessAction::showOnly, ProcessAction::revealInFinder,
    ProcessAction::quit,     ProcessAction::kill,
    ProcessAction::block,    ProcessAction::unblock};

// "Export", "Copy destinations", "Show only this app", "Reveal in Finder" ("Show in File
// Manager" off macOS), "Quit", "Kill", "Block", "Unblock".
std::string_view label(ProcessAction action);

}  // namespace tovrel
