// The Word report of one accident.
#pragma once

#include "report/report_record.h"

#include <QString>

// Composes the Word report of the record and saves it at the path, replacing what stood there as a
// whole. Throws ReportError, with the system's message and the path, on any failure; a document
// that stood at the path is then left untouched.
void write_report_docx(const QString& path, const ReportRecord& record);
