// The report writer with the export time given, so that the stamp on the report can be fixed.
#pragma once

#include "output/docx/docx_report.h"
#include "report/report_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The finished package bytes of the record's report, stamped with the time.
QByteArray report_docx_bytes(const ReportRecord& record, const QDateTime& exported_at);

// As write_report_docx(path, record), stamped with the given time instead of the current one.
void write_report_docx(const QString& path, const ReportRecord& record,
                       const QDateTime& exported_at);
