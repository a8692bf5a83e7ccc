// One fixed report, saved and exported at a fixed time, gives byte for byte the files stored
// beside this test: a change to the code that moves a byte of either shows here.
#include "output/csv/csv_log.h"
#include "output/docx/docx_writer.h"
#include "support/file_bytes.h"
#include "support/report_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

QByteArray stored(const QString& name)
{
    QFile file(u":/fixed_report/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no stored %s", qPrintable(name));
    return file.readAll();
}

using Writer = void (*)(const QString& path);

void append_log(const QString& path)
{
    append_report_csv(path, fixture::typical_record());
}

void export_report(const QString& path)
{
    write_report_docx(path, fixture::typical_record(), fixture::TYPICAL_EXPORT_TIME);
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestFixedReport : public QObject
{
    Q_OBJECT

private slots:
    void same_bytes_as_stored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Writer>("write");
        QTest::addRow("new CSV log") << u"log.csv"_s << Writer(&append_log);
        QTest::addRow("Word report") << u"report.docx"_s << Writer(&export_report);
    }

    void same_bytes_as_stored()
    {
        QFETCH(QString, name);
        QFETCH(Writer, write);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        write(path);
        const QByteArray made = file_bytes(path);
        const QByteArray expected = stored(name);
        if (made != expected) {
            // Kept where it can be compared with the stored copy.
            dir.setAutoRemove(false);
            QFAIL(
                qPrintable(u"%1 differs from the stored copy (%2 bytes against %3): %4"_s.arg(name)
                               .arg(made.size())
                               .arg(expected.size())
                               .arg(path)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFixedReport)
#include "test_fixed_report.moc"
