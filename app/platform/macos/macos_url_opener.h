#pragma once

#include <QString>

#include <functional>
#include <string>

#include "app/platform/url_opener.h"

namespace tovrel {

// Opens addresses with macOS's `open` tool.
class MacosUrlOpener : public UrlOpener {
  public:
    // `program` is the tool to run; tests pass a stand-in.
    explicit MacosUrlOpener(QString program = QStringLiteral("/usr/bin/open"));

    void open(const std::string& url, std::function<void(bool opened)> onDone) override;

  private:
    QString m_program;
};

}  // namespace tovrel
