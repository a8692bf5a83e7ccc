// The CSV log: one report appended as one row.
#pragma once

#include "report/report_record.h"

#include <QString>

// Appends the record as one row to the CSV log at the path, with the header row first when nothing
// existed there. Throws ReportError, with the system's message and the path, on any failure; the
// file is then left as it was.
void append_report_csv(const QString& path, const ReportRecord& record);
