#include "report/report_error.h"

ReportError::ReportError(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toUtf8())
{}

QString describe_failure(const std::exception& failure)
{
    if (const auto* known = dynamic_cast<const ReportError*>(&failure))
        return known->description();
    return QString::fromLocal8Bit(failure.what());
}
