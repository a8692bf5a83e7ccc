#include "output/docx_report.h"

#include "report/report_error.h"

using namespace Qt::StringLiterals;

// Placeholder until the document writer lands.
void write_report_docx(const QString& path, const ReportRecord&)
{
    throw ReportError(u"not built yet: "_s + path);
}
