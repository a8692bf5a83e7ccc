// The one exception type of the program: a failure with a description a user can read.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class ReportError : public std::exception
{
public:
    explicit ReportError(QString description);

    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// A failure on a file: the system's reason, then the path once, with the platform's separators;
// Windows' sentences lose their closing full stop, since the path follows. A reason that already
// names the path is the whole description, as it stands.
[[noreturn]] void fail_at_path(QString reason, const QString& path);

// The description of any exception, for the error box of a command.
QString describe_failure(const std::exception& failure);
