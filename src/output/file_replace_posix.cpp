// Saving a file whole on POSIX systems, through QSaveFile.
#include "output/file_replace.h"
#include "report/report_error.h"

#include <QSaveFile>

void replace_file_whole(const QString& path, const QByteArray& bytes)
{
    // The file appears at the path only on commit, by rename, so a failure leaves what stood
    // there before and never a half-written file.
    QSaveFile file(path);
    // Unbuffered, because commit() does not notice a short write at its final flush and would
    // put a truncated file in place; here each short write is seen and written on, so the one
    // that fails brings the system's reason.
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
