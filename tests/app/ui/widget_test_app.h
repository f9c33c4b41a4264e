#pragma once

#include <QApplication>

namespace tovrel {

// The one QApplication of a widget test executable, made on first use (offscreen platform).
inline void ensureWidgetApp() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "ui_widgets_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace tovrel
