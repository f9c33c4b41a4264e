// tovrel-filter: speaks to tovrel-filterd as the app does, for scripts and for a person who
// wants to see why blocking is refused.
//   tovrel-filter [--socket PATH] status | list | block APP_ID | unblock APP_ID | enable | disable
// Exit status: 0 success, 1 refused or an error (with the helper's sentence), 2 usage, 3 no
// helper runs.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/filterd/filter_client.h"
#include "app/filterd/filter_wire.h"

namespace {

// Asked for (--help): standard output, success; misuse: standard error, status 2.
int usage(bool asked = false) {
    (asked ? std::cout : std::cerr)
        << "usage: tovrel-filter [--socket PATH] status | list | block APP_ID | unblock "
           "APP_ID | enable | disable\n";
    return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(true);
    std::string socket = tovrel::kFilterSocket;
    if (args.size() >= 2 && args[0] == "--socket") {
        socket = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    const std::string& command = args[0];
    nlohmann::json argument;
    if (command == "block" || command == "unblock") {
        if (args.size() != 2) return usage();
        argument = {{"appId", args[1]}};
    } else if (command == "status" || command == "list" || command == "enable" ||
               command == "disable") {
        if (args.size() != 1) return usage();
    } else {
        return usage();
    }
    const std::string method = command == "status" ? "state" : command;
    const tovrel::HelperAnswer answer = tovrel::askHelper(socket, method, argument);
    if (const auto* none = std::get_if<tovrel::NoHelper>(&answer)) {
        std::cerr << "tovrel-filter: no filter helper runs at " << socket << " (" << none->why
                  << ")\n";
        return 3;
    }
    const nlohmann::json& reply = std::get<nlohmann::json>(answer);
    if (!reply.value("ok", false)) {
        std::cerr << "tovrel-filter: " << reply.value("error", std::string("refused")) << "\n";
        return 1;
    }
    const nlohmann::json value = reply.value("value", nlohmann::json());
    if (command == "list") {
        for (const auto& row : value.value("rows", nlohmann::json::array())) {
            if (row.is_string()) std::cout << row.get<std::string>() << "\n";
        }
        return 0;
    }
    if (value.is_object() && value.contains("state")) {
        const std::string state = value.value("state", std::string());
        const std::string detail = value.value("detail", std::string());
        std::cout << state << (detail.empty() ? "" : ": " + detail) << "\n";
        if (state == "error") return 1;
    }
    return 0;
}
