// A file's whole contents, for tests that compare what was written; empty when it cannot be read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
