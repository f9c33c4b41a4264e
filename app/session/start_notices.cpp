/*
 * Builds the short texts that tell the user whether traffic is being read and, if not, why.
 */
#include "app/session/start_notices.h"

#include "core/base/format_error.h"

namespace tovrel {

std::string monitoringLine(const std::optional<std::string>& notice, bool starting,
                           std::string_view sourceName) {
    // A notice outranks the starting flag, so a failure shows even while that flag is still set.
    if (notice) return "not reading — see the message in the window";
    if (starting) return "starting";
    return "this computer, through " + std::string(sourceName);
}

std::string startFailureText(const std::exception_ptr& failure) {
    try {
        // An exception_ptr cannot be inspected directly; rethrowing lets the catch clauses sort it
        // by type. It must not be null.
        std::rethrow_exception(failure);
    } catch (const FormatError& error) {
        return std::string("FormatException: ") + error.what();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::string streamFailureText(std::string_view message) {
    return "Bad state: " + std::string(message);
}

}  // namespace tovrel
