// Another program holding a file open as a spreadsheet or a word processor holds the file it shows:
// reading, and letting others only read. Windows enforces that; the holder is the hold_file program
// beside the test.
#pragma once

#include <QProcess>
#include <QString>

class FileHolder
{
public:
    explicit FileHolder(const QString& path);
    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool holding() const { return m_holding; }
    void release();

private:
    QProcess m_holder;
    bool m_holding = false;
};
