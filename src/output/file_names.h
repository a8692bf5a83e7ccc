// The file names that the save dialogs propose for a report.
#pragma once

#include "report/report_record.h"

#include <QString>
#include <QStringView>

// "accident_" + date + "_" + resident name + ".csv", the values as they are.
QString suggested_csv_name(const ReportRecord& record);

// "事故報告_" + date + "_" + resident name + ".docx", the values as they are.
QString suggested_docx_name(const ReportRecord& record);

// The name with every character that a file name on Windows or Linux cannot hold replaced by "_",
// so that a resident's name can never point a dialog at another folder.
QString file_name_safe(QStringView name);
