// The file names that the save dialogs propose for a report.
#pragma once

#include "output/output_formats.h"
#include "report/report_record.h"

#include <QString>
#include <QStringView>

// The format's name prefix + date + "_" + resident name + "." + its suffix, the values as they
// are: "accident_2025-03-07_山田.csv".
QString suggested_name(const OutputFormat& format, const ReportRecord& record);

// The name with every character that a file name on Windows or Linux cannot hold replaced by "_",
// so that a resident's name can never point a dialog at another folder.
QString file_name_safe(QStringView name);
