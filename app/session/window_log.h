#pragma once

#include <QLoggingCategory>

// The window log: what the application shows and records, on standard error, for tests and
// maintainers. Off unless QT_LOGGING_RULES enables "tovrel.window.debug".
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
