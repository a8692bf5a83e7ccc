// The bytes of one CSV row, written by hand so that every byte of the log is ours to decide.
#pragma once

#include "report/report_record.h"

#include <QByteArray>
#include <QStringList>

// The values as one UTF-8 row: joined by commas, a value quoted only when it holds a comma, a
// double quote, CR or LF, inner quotes doubled, the row ended by CR LF.
QByteArray encode_csv_row(const QStringList& values);

// The header row: the field keys in catalogue order.
QByteArray csv_header_row();

// The record's values in catalogue order; a key the record lacks gives an empty value.
QStringList csv_row_values(const ReportRecord& record);
