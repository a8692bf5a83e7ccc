// Exports the report: composes it, packages it and saves it whole at the path.
#include "output/docx_report.h"

#include "output/docx_blocks.h"
#include "output/docx_body.h"
#include "output/docx_package.h"
#include "output/docx_writer.h"
#include "report/report_error.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

QByteArray report_docx_bytes(const ReportRecord& record, const QDateTime& exported_at)
{
    return zip_parts(report_parts(document_xml(report_blocks(record, exported_at))));
}

void write_report_docx(const QString& path, const ReportRecord& record,
                       const QDateTime& exported_at)
{
    QByteArray bytes;
    try {
        bytes = report_docx_bytes(record, exported_at);
    } catch (const ReportError& failure) {
        fail_at_path(failure.description(), path);
    }
    // The document appears at the path only on commit, by rename, so a failure leaves what stood
    // there before and never a half-written file.
    QSaveFile file(path);
    // Unbuffered, because commit() does not notice a short write at its final flush and would
    // put a truncated document in place; here each short write is seen and written on, so the
    // one that fails brings the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail_at_path(file.errorString(), path);
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString message = file.errorString();
            file.cancelWriting();
            fail_at_path(message, path);
        }
        written += qsizetype(count);
    }
    if (!file.commit())
        fail_at_path(file.errorString(), path);
}

void write_report_docx(const QString& path, const ReportRecord& record)
{
    write_report_docx(path, record, QDateTime::currentDateTime());
}
