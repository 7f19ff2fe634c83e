#pragma once
#include <QString>
#include <exception>

namespace pm {

// The one error type of the system: a text the user is shown as it stands.
class Error : public std::exception {
public:
    explicit Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// Database failures reach the user as "错误:" followed by the database's own text.
inline Error dbError(const QString& dbText) { return Error(QStringLiteral("错误:") + dbText); }

} // namespace pm
