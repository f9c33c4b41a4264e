#pragma once

#include <QString>
#include <QVariant>

namespace tovrel {

// An error answer on a method channel: a short machine code, a sentence, and optional details.
struct MethodError {
    QString code;
    QString message;
    QVariant details;

    bool operator==(const MethodError&) const = default;
};

// The answer to one method call: a value (possibly null), an error, or "not implemented" when the
// other side has no handler or does not know the method.
class MethodResult {
  public:
    enum class Kind { value, error, notImplemented };

    static MethodResult success(QVariant value = {});
    static MethodResult failure(MethodError error);
    static MethodResult notImplemented();

    Kind kind() const { return m_kind; }
    bool isValue() const { return m_kind == Kind::value; }
    // The value of a value answer; a null QVariant for the other kinds.
    const QVariant& value() const { return m_value; }
    // The error of an error answer; empty for the other kinds.
    const MethodError& error() const { return m_error; }

    // The failure as its text form, e.g. "PlatformException(busy, Panel already open)"; empty for
    // a value answer. `method` and `channel` name a missing implementation.
    QString describe(const QString& method, const QString& channel) const;

  private:
    MethodResult(Kind kind, QVariant value, MethodError error);

    Kind m_kind;
    QVariant m_value;
    MethodError m_error;
};

}  // namespace tovrel
