/*
 * Opens an address by running the configured program on it through runUrlTool, which also receives
 * the caller's callback.
 */
#include "app/platform/linux/linux_url_opener.h"

#include <utility>

#include "app/platform/system_tools/url_tool.h"

namespace tovrel {

LinuxUrlOpener::LinuxUrlOpener(QString program) : m_program(std::move(program)) {}

void LinuxUrlOpener::open(const std::string& url, std::function<void(bool opened)> onDone) {
    runUrlTool(m_program, QString::fromStdString(url), std::move(onDone));
}

}  // namespace tovrel
