/*
 * Defines the window log's category, with debug and info messages disabled by default.
 */
#include "app/session/window_log.h"

Q_LOGGING_CATEGORY(lcWindow, "tovrel.window", QtWarningMsg)
