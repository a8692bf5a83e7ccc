// Random texts in every field of a record, through the whole Word writer and back: the package
// opens, every part is well-formed XML, and each paragraph reads back as the text it was given,
// with only the characters XML cannot hold replaced and line ends (and VT and FF) made breaks.
//
// Input: a first byte below 0x80 is the delimiter and the rest is UTF-8; from 0x80 up, the rest
// is UTF-16LE (lone surrogates, U+FFFE and U+FFFF can occur) and the delimiter is the unit of the
// byte's low seven bits. Split on the delimiter, the input gives the values of the catalogue's
// fields in its order, the last taking whatever is left.
#include "docx_reader.h"
#include "output/docx/docx_writer.h"
#include "report/field_catalogue.h"
#include "report/report_error.h"
#include "support/report_fixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace
{

const QDateTime EXPORTED_AT(QDate(2024, 5, 17), QTime(9, 5));

// The UTF-16 code units, so that lone surrogates and controls show as what they are.
QByteArray units(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0') + ' ';
    return out;
}

[[noreturn]] void fail(const char* what, const ReportRecord& record, const QString& detail = {})
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n", what);
    for (auto it = record.begin(); it != record.end(); ++it) {
        std::fprintf(stderr, "  %s: %s\n", it.key().toUtf8().constData(),
                     units(it.value()).constData());
    }
    std::fprintf(stderr, "  detail: %s\n", detail.toUtf8().constData());
    std::abort();
}

ReportRecord split_input(const uint8_t* data, size_t size)
{
    ReportRecord record;
    if (size == 0)
        return record;
    QString text;
    QChar delimiter;
    if (data[0] < 0x80) {
        delimiter = QChar(char16_t(data[0]));
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } else {
        delimiter = QChar(char16_t(data[0] & 0x7F));
        const size_t units = (size - 1) / 2;
        text.resize(qsizetype(units));
        for (size_t i = 0; i < units; ++i)
            text[qsizetype(i)] = QChar(char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    }
    // Not QString::split: a delimiter of a lone surrogate or a pair half must cut exactly there.
    qsizetype start = 0;
    for (std::size_t k = 0; k < FIELDS.size(); ++k) {
        qsizetype cut = k + 1 < FIELDS.size() ? text.indexOf(delimiter, start) : -1;
        if (cut < 0)
            cut = text.size();
        record.insert(FIELDS[k].key.toString(), text.sliced(start, cut - start));
        start = qMin(cut + 1, text.size());
    }
    return record;
}

// What a reader of the paragraph gets: characters outside XML 1.0 as U+FFFD, and CR LF, lone CR,
// LF, VT and FF (a word processor's manual line break and page break) each as one LF.
QString read_back_text(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else if (c == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\v' || c == u'\f') {
            out += u'\n';
        } else if (QChar::isSurrogate(c) || (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE ||
                   c == 0xFFFF) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// The parts other than the main document do not depend on the record: read once, then held to
// the bytes they had.
QMap<QString, QByteArray>& fixed_parts()
{
    static QMap<QString, QByteArray> parts;
    return parts;
}

const QString MAIN_DOCUMENT = u"word/document.xml"_s;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ReportRecord record = split_input(data, size);
    const QList<fixture::Paragraph> expected = fixture::expected_report(record, EXPORTED_AT);

    QByteArray package;
    try {
        package = report_docx_bytes(record, EXPORTED_AT);
    } catch (const ReportError& error) {
        fail("the writer refused the record", record, error.description());
    }

    const ReadPackage read = read_package_bytes(package);
    if (!read.error.isEmpty())
        fail("package does not read as a zip", record, read.error);
    if (read.names.isEmpty() || read.names.first() != u"[Content_Types].xml")
        fail("[Content_Types].xml is not the first entry", record);

    QByteArray document;
    bool first_run = fixed_parts().isEmpty();
    qsizetype fixed_seen = 0;
    for (const QString& name : read.names) {
        const QByteArray data = read.parts.value(name);
        if (name == MAIN_DOCUMENT) {
            if (!document.isNull())
                fail("two main documents", record);
            document = data;
            continue;
        }
        if (first_run) {
            const ParsedXml parsed = parse_xml(data);
            if (!parsed.error.isEmpty())
                fail("template part is not well-formed", record, name + u": "_s + parsed.error);
            fixed_parts().insert(name, data);
        } else if (fixed_parts().value(name) != data) {
            fail("template part changed between reports", record, name);
        }
        ++fixed_seen;
    }
    if (!first_run && fixed_seen != fixed_parts().size())
        fail("template parts went missing", record);
    if (document.isNull())
        fail("no main document", record);

    const ParsedXml parsed = parse_xml(document);
    if (!parsed.error.isEmpty())
        fail("main document is not well-formed", record, parsed.error);
    const QList<ReadParagraph> paragraphs = read_paragraphs(parsed.root);
    if (paragraphs.size() != expected.size())
        fail("wrong number of paragraphs", record, QString::number(paragraphs.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ReadParagraph& p = paragraphs[i];
        const QString where = u"paragraph "_s + QString::number(i + 1);
        if (p.style != expected[i].style)
            fail("wrong paragraph style", record, where + u": "_s + p.style);
        if (p.text != read_back_text(expected[i].text))
            fail("paragraph text differs", record, where + u": "_s + p.text);
        if (p.runs != 1 || p.formatted_runs != 0)
            fail("paragraph is not one plain run", record, where);
        if (p.raw_controls != 0 || p.unpreserved_texts != 0 || !p.other_elements.isEmpty())
            fail("run holds raw controls, unpreserved text or strange elements", record, where);
    }
    return 0;
}
