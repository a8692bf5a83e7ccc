#include "support/file_holder.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

FileHolder::FileHolder(const QString& path)
{
    m_holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_holder.start(QCoreApplication::applicationDirPath() + u"/hold_file"_s,
                   {QDir::toNativeSeparators(path)});
    while (!m_holder.canReadLine() && m_holder.waitForReadyRead(60'000)) {
    }
    m_holding = m_holder.readLine().trimmed() == "held";
}

void FileHolder::release()
{
    m_holder.closeWriteChannel();
    m_holder.waitForFinished(60'000);
}
