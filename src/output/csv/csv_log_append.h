// The platform's half of the CSV appender, and what both halves share.
#pragma once

#include <QByteArray>
#include <QString>

// What goes before the row: a line end when the log does not end with one, so the row stands on
// its own line, and the header when the log is new.
QByteArray lead_in(bool ends_without_lf, bool new_log);

// Appends the row at the end of the log at the path, after lead_in(), creating the log when
// nothing is there. Throws ReportError on any failure, with the file as it was before.
void append_to_log(const QString& path, const QByteArray& row);
