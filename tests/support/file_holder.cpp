#include "support/file_holder.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

FileHolder::FileHolder(const QString& path, std::chrono::milliseconds for_at_most)
{
    QStringList arguments{QDir::toNativeSeparators(path)};
    if (for_at_most.count() > 0)
        arguments.append(QString::number(for_at_most.count()));
    m_holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_holder.start(QCoreApplication::applicationDirPath() + u"/hold_file"_s, arguments);
    while (!m_holder.canReadLine() && m_holder.waitForReadyRead(60'000)) {
    }
    m_holding = m_holder.readLine().trimmed() == "held";
}

void FileHolder::release()
{
    m_holder.closeWriteChannel();
    m_holder.waitForFinished(60'000);
}
