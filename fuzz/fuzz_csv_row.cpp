// A row of one value per catalogue field, encoded and read back by a strict reader of our own:
// the reader must find one row of exactly those values, each quoted exactly when it has to be.
//
// Input: the first byte is the delimiter; the rest, split on it, gives the values, the last
// taking whatever is left and missing ones empty. Values are UTF-8 (invalid sequences become
// U+FFFD in the QString, as they would from any decoder).
#include "output/csv/csv_row.h"
#include "report/field_catalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

constexpr qsizetype VALUE_COUNT = qsizetype(FIELDS.size());

[[noreturn]] void fail(const char* what, const QByteArray& row, const QString& detail = {})
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n  row: %s\n  detail: %s\n", what,
                 row.toHex(' ').constData(), detail.toUtf8().constData());
    std::abort();
}

struct ReadField
{
    QByteArray bytes;
    bool quoted = false;
};

// RFC 4180 with no leniency: a quoted field is closed by a lone quote directly before a comma or
// the row end; a bare field holds no comma, quote, CR or LF; the row ends with one CR LF and is
// the last thing in the data. Gives nothing when the data is not such a row.
std::optional<QList<ReadField>> read_row(const QByteArray& data, const char*& fault)
{
    QList<ReadField> fields;
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (true) {
        ReadField field;
        if (i < n && data[i] == '"') {
            field.quoted = true;
            ++i;
            while (true) {
                if (i >= n) {
                    fault = "quoted field never closed";
                    return std::nullopt;
                }
                if (data[i] == '"') {
                    if (i + 1 < n && data[i + 1] == '"') {
                        field.bytes += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.bytes += data[i++];
            }
        } else {
            while (i < n && data[i] != ',' && data[i] != '\r') {
                if (data[i] == '"' || data[i] == '\n') {
                    fault = "bare field holds a quote or LF";
                    return std::nullopt;
                }
                field.bytes += data[i++];
            }
        }
        fields.append(field);
        if (i < n && data[i] == ',') {
            ++i;
            continue;
        }
        if (i + 1 < n && data[i] == '\r' && data[i + 1] == '\n') {
            if (i + 2 != n) {
                fault = "data goes on after the row end";
                return std::nullopt;
            }
            return fields;
        }
        fault = "field not followed by a comma or CR LF";
        return std::nullopt;
    }
}

bool needs_quotes(const QByteArray& bytes)
{
    return bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
           bytes.contains('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char delimiter = char(data[0]);
    const QByteArray rest =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    QStringList values;
    qsizetype start = 0;
    while (values.size() < VALUE_COUNT - 1) {
        const qsizetype cut = rest.indexOf(delimiter, start);
        if (cut < 0)
            break;
        values.append(QString::fromUtf8(rest.sliced(start, cut - start)));
        start = cut + 1;
    }
    values.append(QString::fromUtf8(rest.sliced(start)));
    while (values.size() < VALUE_COUNT)
        values.append(QString());

    const QByteArray row = encode_csv_row(values);

    const char* fault = nullptr;
    const std::optional<QList<ReadField>> fields = read_row(row, fault);
    if (!fields)
        fail(fault, row);
    if (fields->size() != VALUE_COUNT)
        fail("wrong number of fields", row, QString::number(fields->size()));
    for (qsizetype i = 0; i < VALUE_COUNT; ++i) {
        const QByteArray expected = values[i].toUtf8();
        const ReadField& field = fields->at(i);
        if (field.bytes != expected) {
            fail("field differs from its value", row,
                 u"field "_s + QString::number(i) + u": "_s +
                     QString::fromLatin1(expected.toHex()));
        }
        if (field.quoted != needs_quotes(expected))
            fail("field quoted without need, or not when needed", row, QString::number(i));
    }
    return 0;
}
