// Another program holding a file open as a spreadsheet or a word processor holds the file it shows:
// reading, and letting others only read. Windows enforces that; the holder is the hold_file program
// beside the test.
#pragma once

#include <QProcess>
#include <QString>

#include <chrono>

class FileHolder
{
public:
    // Holds the file until release(); given a time, lets go by itself once it has passed, as a
    // scanner or an indexer does, while the test may be blocked in a writer.
    explicit FileHolder(const QString& path, std::chrono::milliseconds for_at_most = {});
    ~FileHolder() { release(); }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool holding() const { return m_holding; }
    void release();

private:
    QProcess m_holder;
    bool m_holding = false;
};
