// Appending a report to the CSV log: the row, handed to the platform's appender.
#include "output/csv/csv_log.h"

#include "output/csv/csv_log_append.h"
#include "output/csv/csv_row.h"

QByteArray lead_in(bool ends_without_lf, bool new_log)
{
    QByteArray lead;
    if (ends_without_lf)
        lead += "\r\n";
    if (new_log)
        lead += csv_header_row();
    return lead;
}

void append_report_csv(const QString& path, const ReportRecord& record)
{
    append_to_log(path, encode_csv_row(csv_row_values(record)));
}
