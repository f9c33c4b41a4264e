/*
 * Builds nftables scripts as text and leaves running them to the caller. Both scripts open with
 * the same declare-then-delete pair, so they work whether or not the table exists; the full one
 * then defines it anew, with one port set and two chains that share the group rule.
 */
#include "app/filterd/nft_ruleset.h"

namespace tovrel {

std::string filterRuleset(const std::string& cgroupPath, int level,
                          const std::set<LocalPort>& ports) {
    const std::string table = std::string("inet ") + kFilterTable;
    // Declaring the table first makes the delete succeed when it does not exist yet.
    std::string script = "table " + table + "\ndelete table " + table + "\n";
    script += "table " + table + " {\n";
    script += "  set blocked_ports {\n    type inet_proto . inet_service\n";
    // With no ports the elements line is left out, but the set is still declared because both
    // chains refer to it.
    if (!ports.empty()) {
        script += "    elements = { ";
        bool first = true;
        for (const auto& [protocol, port] : ports) {
            if (!first) script += ", ";
            first = false;
            script += protocol + " . " + std::to_string(port);
        }
        script += " }\n";
    }
    script += "  }\n";
    // The path comes from the helper's own group name, never from a client.
    const std::string group =
        "socket cgroupv2 level " + std::to_string(level) + " \"" + cgroupPath + "\" drop\n";
    script += "  chain output {\n    type filter hook output priority filter; policy accept;\n";
    script += "    " + group;
    // An outgoing packet carries the local port as its source and an incoming one as its
    // destination, hence sport here and dport in the input chain.
    script += "    meta l4proto . th sport @blocked_ports drop\n  }\n";
    script += "  chain input {\n    type filter hook input priority filter; policy accept;\n";
    script += "    " + group;
    script += "    meta l4proto . th dport @blocked_ports drop\n  }\n";
    script += "}\n";
    return script;
}

std::string removeRuleset() {
    const std::string table = std::string("inet ") + kFilterTable;
    return "table " + table + "\ndelete table " + table + "\n";
}

}  // namespace tovrel
