#pragma once

#include <QCoreApplication>

namespace tovrel::testing {

// The event loop that Qt objects under test need; made once per test executable and kept for
// its whole run.
inline void ensureCoreApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "tovrel_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

}  // namespace tovrel::testing
