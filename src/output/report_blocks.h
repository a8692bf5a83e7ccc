// The report's content as styled paragraphs of plain text, before any XML.
#pragma once

#include "report/report_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

enum class BlockStyle
{
    Plain,
    Heading1,
    Heading2,
};

// One paragraph of the report: its style and its whole text, line breaks and tabs included.
struct ReportBlock
{
    BlockStyle style;
    QString text;

    friend bool operator==(const ReportBlock&, const ReportBlock&) = default;
};

// The twenty blocks of the report of the record, in reading order, stamped with the export time.
QList<ReportBlock> report_blocks(const ReportRecord& record, const QDateTime& exported_at);
