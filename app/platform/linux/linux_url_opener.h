#pragma once

#include <QString>

#include <functional>
#include <string>

#include "app/platform/url_opener.h"

namespace tovrel {

// Opens addresses with the desktop's `xdg-open`, found on the PATH.
class LinuxUrlOpener : public UrlOpener {
  public:
    // `program` is the tool to run; tests pass a stand-in.
    explicit LinuxUrlOpener(QString program = QStringLiteral("xdg-open"));

    void open(const std::string& url, std::function<void(bool opened)> onDone) override;

  private:
    QString m_program;
};

}  // namespace tovrel
