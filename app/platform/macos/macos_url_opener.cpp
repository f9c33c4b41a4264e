/*
 * Opens an address by handing it, with the configured program and the caller's callback, to the
 * shared URL tool runner.
 */
#include "app/platform/macos/macos_url_opener.h"

#include <utility>

#include "app/platform/system_tools/url_tool.h"

namespace tovrel {

MacosUrlOpener::MacosUrlOpener(QString program) : m_program(std::move(program)) {}

void MacosUrlOpener::open(const std::string& url, std::function<void(bool opened)> onDone) {
    runUrlTool(m_program, QString::fromStdString(url), std::move(onDone));
}

}  // namespace tovrel
