// Exports the report: composes it, packages it and saves it whole at the path.
#include "output/docx/docx_report.h"

#include "output/docx/docx_body.h"
#include "output/docx/docx_package.h"
#include "output/docx/docx_writer.h"
#include "output/file_replace.h"
#include "output/report_blocks.h"
#include "report/report_error.h"

using namespace Qt::StringLiterals;

QByteArray report_docx_bytes(const ReportRecord& record, const QDateTime& exported_at)
{
    // One time serves both the blocks and the zip entries, so the two cannot disagree.
    return zip_parts(report_parts(document_xml(report_blocks(record, exported_at))), exported_at);
}

void write_report_docx(const QString& path, const ReportRecord& record,
                       const QDateTime& exported_at)
{
    // The whole package is built in memory first, so a failure here comes before the path is
    // touched.
    QByteArray bytes;
    try {
        bytes = report_docx_bytes(record, exported_at);
    } catch (const ReportError& failure) {
        fail_at_path(failure.description(), path);
    }
    // Outside the try, since its errors already carry the path and would otherwise get it twice.
    replace_file_whole(path, bytes);
}

void write_report_docx(const QString& path, const ReportRecord& record)
{
    write_report_docx(path, record, QDateTime::currentDateTime());
}
