// Saving a file whole, behind one declaration; the platform's half is chosen in CMake.
#pragma once

#include <QByteArray>
#include <QString>

// Puts the bytes at the path, replacing what stood there only once all of them are written.
// Throws ReportError, with the system's message and the path, on any failure; what stood at the
// path is then left untouched, and no temporary file remains.
void replace_file_whole(const QString& path, const QByteArray& bytes);
