// The hand-written CSV encoder of the log.
#include "output/csv/csv_row.h"

#include "report/field_catalogue.h"

#include <algorithm>

namespace
{

// Appends to the row in place, so nothing is copied back. The value 5",x goes in as "5"",x", while
// an empty value adds no bytes and shows only as the gap between two commas.
void append_field(QByteArray& row, QStringView value)
{
    const QByteArray bytes = value.toUtf8();
    // These four bytes never occur inside a multi-byte UTF-8 sequence, so scanning bytes is exact.
    const bool needs_quotes = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (!needs_quotes) {
        row += bytes;
        return;
    }
    row += '"';
    for (const char c : bytes) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

} // namespace

QByteArray encode_csv_row(const QStringList& values)
{
    QByteArray row;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The comma goes before each value but the first, so none trails; an empty list gives a
        // bare CR LF.
        if (i > 0)
            row += ',';
        append_field(row, values[i]);
    }
    row += "\r\n";
    return row;
}

QByteArray csv_header_row()
{
    QStringList keys;
    keys.reserve(qsizetype(FIELDS.size()));
    for (const Field& field : FIELDS)
        keys.append(field.key.toString());
    return encode_csv_row(keys);
}

// Walks FIELDS just as csv_header_row does, which is what keeps each value under its own key; a
// change of order or length must reach both.
QStringList csv_row_values(const ReportRecord& record)
{
    QStringList values;
    values.reserve(qsizetype(FIELDS.size()));
    for (const Field& field : FIELDS)
        values.append(record.value(field.key.toString()));
    return values;
}
