#include "output/csv_log.h"

#include "report/report_error.h"

using namespace Qt::StringLiterals;

// Placeholder until the log writer lands.
void append_report_csv(const QString& path, const ReportRecord&)
{
    throw ReportError(u"not built yet: "_s + path);
}
