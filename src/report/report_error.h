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

// The description of any exception, for the error box of a command.
QString describe_failure(const std::exception& failure);
