#include "report/report_error.h"

#include <QDir>

using namespace Qt::StringLiterals;

ReportError::ReportError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{}

QString describe_failure(const std::exception& failure)
{
    if (const auto* known = dynamic_cast<const ReportError*>(&failure))
        return known->description();
    return QString::fromLocal8Bit(failure.what());
}

void fail_at_path(QString reason, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    reason = reason.trimmed();
    // A reason that names the path already says it all; it is never cut into.
    if (!path.isEmpty() && (reason.contains(native) || reason.contains(path))) {
        reason.replace(path, native);
        throw ReportError(reason);
    }
    if (reason.endsWith(u'.'))
        reason.chop(1);
    throw ReportError(reason + u": "_s + native);
}
