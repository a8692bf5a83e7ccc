// The CSV log on real files: its exact bytes, failures without a trace, two writers at once.
#include "output/csv/csv_log.h"
#include "report/field_catalogue.h"
#include "report/report_error.h"
#include "support/file_holder.h"
#include "support/report_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include "output/file_system_windows.h"

#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace
{

const QByteArray HEADER =
    "incident_date,incident_time,resident_name,location,reporter,category,severity,timeline,"
    "initial_action,family_contact,medical_contact,cause_person,cause_staff,cause_environment,"
    "cause_system,prevention_plan\r\n";

// Given as the first argument, the test program appends records instead of testing: it says
// "ready", waits for a line on its input so that both writers start together, then appends.
constexpr char APPEND_MODE[] = "--append-records";

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A record holding the values in catalogue order, the remaining fields empty.
ReportRecord record_of(const QStringList& values)
{
    ReportRecord record;
    for (qsizetype i = 0; i < values.size(); ++i)
        record.insert(FIELDS[std::size_t(i)].key.toString(), values[i]);
    return record;
}

QStringList header_keys()
{
    QStringList keys;
    for (const Field& field : FIELDS)
        keys.append(field.key.toString());
    return keys;
}

// Every entry under the folder with its contents, to show that a failure changed nothing.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        entries.insert(entry.filePath(), entry.isDir() ? "<folder>" : read_bytes(entry.filePath()));
    }
    return entries;
}

// A strict reader for what the log must be: rows ended by CR LF, quoted fields with doubled quotes,
// nothing else. Any other byte sequence gives nothing.
std::optional<QList<QStringList>> parse_csv(const QByteArray& bytes)
{
    QList<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    const qsizetype end = bytes.size();
    while (i < end) {
        QByteArray field;
        if (bytes[i] == '"') {
            for (++i;; ++i) {
                if (i == end)
                    return std::nullopt;
                if (bytes[i] == '"') {
                    if (i + 1 < end && bytes[i + 1] == '"') {
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
                field += bytes[i];
            }
        } else {
            while (i < end && !QByteArrayView(",\"\r\n").contains(bytes[i]))
                field += bytes[i++];
        }
        row.append(QString::fromUtf8(field));
        if (i < end && bytes[i] == ',') {
            ++i;
            continue;
        }
        if (i + 1 < end && bytes[i] == '\r' && bytes[i + 1] == '\n') {
            i += 2;
            rows.append(row);
            row.clear();
            continue;
        }
        return std::nullopt;
    }
    if (!row.isEmpty())
        return std::nullopt;
    return rows;
}

// Long values full of what needs quoting, so a row takes several kilobytes and many write pages.
QStringList writer_values(const QString& writer, int index)
{
    const QString filler = u"転倒, \"すべり\"\n手順,\r\n"_s.repeated(24);
    QStringList values;
    for (std::size_t f = 0; f < FIELDS.size(); ++f)
        values.append(u"%1 %2 %3 "_s.arg(writer).arg(index).arg(f) + filler);
    return values;
}

int append_records(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString& log = arguments[2];
    const QString& writer = arguments[3];
    const int count = arguments[4].toInt();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    (void)std::getchar();
    try {
        for (int i = 0; i < count; ++i)
            append_report_csv(log, record_of(writer_values(writer, i)));
    } catch (const ReportError& error) {
        qCritical("%s", error.what());
        return 1;
    }
    return 0;
}

// The system's sentence for a failure as a description carries it: without its closing stop.
QString system_reason([[maybe_unused]] int posix_error, [[maybe_unused]] int windows_error)
{
#ifdef Q_OS_WIN
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(windows_error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text).trimmed();
    ::LocalFree(text);
#else
    QString reason = qt_error_string(posix_error);
#endif
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

// The reason, then the path once, at the end, as the platform writes it.
QString described_at(const QString& reason, const QString& path)
{
    return reason + u": "_s + QDir::toNativeSeparators(path);
}

// A folder on a disk of a few dozen kilobytes for as long as this lives. Here a small tmpfs is
// mounted over a temporary folder and unmounted however the test ends; a Windows program cannot
// mount one, so there the folder is made on the drive named by KOMOREBI_SMALL_DRIVE, which the
// test stage provides (scripts/windows/small_drive.sh).
class SmallDisk
{
public:
    SmallDisk()
    {
#ifdef Q_OS_WIN
        const QString drive = qEnvironmentVariable("KOMOREBI_SMALL_DRIVE");
        if (drive.isEmpty())
            return;
        m_on_drive.emplace(QDir(drive).filePath(u"csv-XXXXXX"_s));
        if (m_on_drive->isValid())
            m_folder = m_on_drive->path();
#else
        const QString folder = m_dir.filePath(u"disk"_s);
        QProcess mount;
        if (QDir().mkpath(folder))
            mount.start(u"mount"_s,
                        {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, folder});
        if (mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit &&
            mount.exitCode() == 0)
            m_folder = folder;
#endif
    }
    ~SmallDisk()
    {
#ifndef Q_OS_WIN
        if (!m_folder.isEmpty())
            QProcess::execute(u"umount"_s, {m_folder});
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when there is no small disk here.
    const QString& folder() const
    {
        return m_folder;
    }

private:
#ifdef Q_OS_WIN
    std::optional<QTemporaryDir> m_on_drive;
#else
    QTemporaryDir m_dir;
#endif
    QString m_folder;
};

} // namespace

class TestCsvLog : public QObject
{
    Q_OBJECT

private slots:
    void new_log_gets_header_once();
    void row_bytes_data();
    void row_bytes();
    void every_field_in_its_column();
    void existing_log_data();
    void existing_log();
    void failure_leaves_no_trace_data();
    void failure_leaves_no_trace();
    void disk_full_part_way_data();
    void disk_full_part_way();
    void held_open_log_data();
    void held_open_log();
    void long_path_log();
    void long_path_form_data();
    void long_path_form();
    void two_writers_at_once_data();
    void two_writers_at_once();
};

void TestCsvLog::new_log_gets_header_once()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.csv"_s);
    ReportRecord first = record_of({u"2024-05-01"_s, u"09:05"_s, u"A"_s, u"B"_s});
    // Inputs that are not fields never reach the log.
    first.insert(HOUR_KEY.toString(), u"9"_s);
    append_report_csv(path, first);
    append_report_csv(path, record_of({u"2024-05-02"_s, u"23:59"_s}));
    QCOMPARE(read_bytes(path), QByteArray(HEADER + "2024-05-01,09:05,A,B,,,,,,,,,,,,\r\n"
                                                   "2024-05-02,23:59,,,,,,,,,,,,,,\r\n"));
}

void TestCsvLog::row_bytes_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("row");

    QTest::addRow("plain values, no quotes")
        << QStringList{u"2024-05-01"_s, u"09:05"_s, u"a b"_s, u" \tx "_s}
        << QByteArray("2024-05-01,09:05,a b, \tx ,,,,,,,,,,,,\r\n");
    QTest::addRow("empty fields bare") << QStringList{} << QByteArray(",,,,,,,,,,,,,,,\r\n");
    QTest::addRow("comma quoted") << QStringList{u"a,b"_s}
                                  << QByteArray("\"a,b\",,,,,,,,,,,,,,,\r\n");
    QTest::addRow("quotes doubled") << QStringList{u"say \"hi\""_s, u"\""_s}
                                    << QByteArray("\"say \"\"hi\"\"\",\"\"\"\",,,,,,,,,,,,,,\r\n");
    QTest::addRow("CR quoted") << QStringList{u"a\rb"_s}
                               << QByteArray("\"a\rb\",,,,,,,,,,,,,,,\r\n");
    QTest::addRow("LF kept as LF")
        << QStringList{u"a\nb"_s} << QByteArray("\"a\nb\",,,,,,,,,,,,,,,\r\n");
    QTest::addRow("CR LF inside kept")
        << QStringList{u"a\r\nb"_s} << QByteArray("\"a\r\nb\",,,,,,,,,,,,,,,\r\n");
    QTest::addRow("last field quoted") << QStringList(15, QString()) + QStringList{u"x,y"_s}
                                       << QByteArray(",,,,,,,,,,,,,,,\"x,y\"\r\n");
    // Whole-file comparison: starts with the header's 'i', so there is no byte order mark.
    QTest::addRow("Japanese as UTF-8, no BOM")
        << QStringList{QString(), QString(), u"山田 花子"_s, u"居室"_s}
        << QByteArray(",,\xe5\xb1\xb1\xe7\x94\xb0 \xe8\x8a\xb1\xe5\xad\x90,"
                      "\xe5\xb1\x85\xe5\xae\xa4,,,,,,,,,,,,\r\n");
}

void TestCsvLog::row_bytes()
{
    QFETCH(QStringList, values);
    QFETCH(QByteArray, row);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.csv"_s);
    append_report_csv(path, record_of(values));
    QCOMPARE(read_bytes(path), QByteArray(HEADER + row));
}

void TestCsvLog::every_field_in_its_column()
{
    // Each catalogue field holds a value of its own (none needs quoting): each must stand under
    // the header that names its key.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"every_field.csv"_s);
    const ReportRecord record = fixture::distinct_record();
    append_report_csv(path, record);
    const QList<QByteArray> rows = read_bytes(path).split('\n');
    QCOMPARE(rows.size(), 3);
    const QList<QByteArray> header = rows[0].chopped(1).split(',');
    const QList<QByteArray> values = rows[1].chopped(1).split(',');
    QCOMPARE(header.size(), qsizetype(FIELDS.size()));
    QCOMPARE(values.size(), header.size());
    for (const Field& field : FIELDS) {
        const qsizetype column = header.indexOf(field.key.toUtf8());
        QVERIFY2(column >= 0, qPrintable(field.key + u" has no column"_s));
        QCOMPARE(QString::fromUtf8(values[column]), record.value(field.key.toString()));
    }
}

void TestCsvLog::existing_log_data()
{
    QTest::addColumn<QByteArray>("before"); // null: nothing at the path
    QTest::addColumn<QByteArray>("lead");
    QTest::addColumn<bool>("through_link");

    QTest::addRow("empty file gets no header") << QByteArray("") << QByteArray() << false;
    QTest::addRow("ends with CR LF") << QByteArray(HEADER + "x,y\r\n") << QByteArray() << false;
    QTest::addRow("ends with LF alone") << QByteArray("x\n") << QByteArray() << false;
    QTest::addRow("ends without line end") << QByteArray("x,y") << QByteArray("\r\n") << false;
    QTest::addRow("ends with CR alone") << QByteArray("x\r") << QByteArray("\r\n") << false;
    QTest::addRow("ends in a quoted LF, still a line end")
        << QByteArray("\"x\n") << QByteArray() << false;
    QTest::addRow("not text, left as it is")
        << QByteArray("\xef\xbb\xbf\xff\x00z", 6) << QByteArray("\r\n") << false;
    // A link is followed: to a log it appends there, to nothing it makes a new log there.
    QTest::addRow("link to a log") << QByteArray("x\r\n") << QByteArray() << true;
    QTest::addRow("link to nothing") << QByteArray() << HEADER << true;
}

void TestCsvLog::existing_log()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, lead);
    QFETCH(bool, through_link);
    QTemporaryDir dir;
    const QString log = dir.filePath(u"log.csv"_s);
    if (!before.isNull())
        write_bytes(log, before);
    QString path = log;
    if (through_link) {
#ifdef Q_OS_WIN
        QSKIP("a link on Windows needs rights a user seldom has");
#endif
        path = dir.filePath(u"link.csv"_s);
        // Relative, as a link usually is: resolved from its own folder.
        QVERIFY(QFile::link(u"log.csv"_s, path));
    }
    append_report_csv(path, record_of({u"2024-05-01"_s, u"09:05"_s}));
    QCOMPARE(read_bytes(log), QByteArray(before + lead + "2024-05-01,09:05,,,,,,,,,,,,,,\r\n"));
    QCOMPARE(QFileInfo(path).isSymLink(), through_link);
}

void TestCsvLog::failure_leaves_no_trace_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("path");
    // What each system reports; 0 where the case cannot be made on that system.
    QTest::addColumn<int>("posix_error");
    QTest::addColumn<int>("windows_error");

    QTest::addRow("missing folder")
        << QString() << u"no such folder/log.csv"_s << ENOENT << 3 /* ERROR_PATH_NOT_FOUND */;
    QTest::addRow("folder at the path")
        << u"folder"_s << u"log.csv"_s << EISDIR << 5 /* ERROR_ACCESS_DENIED */;
    QTest::addRow("path through a regular file")
        << u"file"_s << u"plain/log.csv"_s << ENOTDIR << 3 /* ERROR_PATH_NOT_FOUND */;
    QTest::addRow("read-only log")
        << u"read-only"_s << u"log.csv"_s << EACCES << 5 /* ERROR_ACCESS_DENIED */;
    // A device that takes no byte exists on POSIX systems only.
    QTest::addRow("device that is always full") << QString() << u"/dev/full"_s << ENOSPC << 0;
}

void TestCsvLog::failure_leaves_no_trace()
{
    QFETCH(QString, setup);
    QFETCH(QString, path);
    QFETCH(int, posix_error);
    QFETCH(int, windows_error);
#ifdef Q_OS_WIN
    if (windows_error == 0)
        QSKIP("a POSIX device");
#endif
    if (path.startsWith(u'/') && !QFileInfo::exists(path))
        QSKIP("this system has no such device");

    QTemporaryDir dir;
    const QString target = path.startsWith(u'/') ? path : dir.filePath(path);
    if (setup == u"folder") {
        QVERIFY(QDir(dir.path()).mkpath(u"log.csv"_s));
        write_bytes(dir.filePath(u"log.csv/inside.txt"_s), "kept\r\n");
    } else if (setup == u"file") {
        write_bytes(dir.filePath(u"plain"_s), "not a folder");
    } else if (setup == u"read-only") {
        write_bytes(target, HEADER);
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadUser));
        if (QFile probe(target); probe.open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("this user may write a read-only file");
    }
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    try {
        append_report_csv(target, record_of({u"2024-05-01"_s, u"09:05"_s, u"山田"_s}));
        QFAIL("the append did not fail");
    } catch (const ReportError& failure) {
        QCOMPARE(failure.description(),
                 described_at(system_reason(posix_error, windows_error), target));
    }
    QCOMPARE(snapshot(dir.path()), before);
}

void TestCsvLog::disk_full_part_way_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no log before the save
    QTest::addColumn<bool>("through_link");

    QTest::addRow("existing log stays as it was")
        << QByteArray(HEADER + "2024-05-01,09:05,,,,,,,,,,,,,,\r\n") << false;
    QTest::addRow("new log is removed again") << QByteArray() << false;
    // The file made at the link's target goes; the link stays, pointing at nothing as before.
    QTest::addRow("new log through a link is removed, the link kept") << QByteArray() << true;
}

void TestCsvLog::disk_full_part_way()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, through_link);
#ifdef Q_OS_WIN
    if (through_link)
        QSKIP("a link on Windows needs rights a user seldom has");
#endif
    const SmallDisk small_disk;
    const QString disk = small_disk.folder();
    if (disk.isEmpty())
        QSKIP("no small disk here: mounting a tmpfs is not permitted, or on Windows "
              "KOMOREBI_SMALL_DRIVE is not set");

    const QString log = disk + u"/log.csv"_s;
    const QString path = through_link ? disk + u"/link.csv"_s : log;
    if (through_link)
        QVERIFY(QFile::link(u"log.csv"_s, path));
    if (!before.isEmpty())
        write_bytes(path, before);
    // Fill the disk to a few pages short, so the row's first bytes fit and the rest do not.
    const qint64 keep_free = 8192;
    write_bytes(disk + u"/filler"_s,
                QByteArray(QStorageInfo(disk).bytesAvailable() - keep_free, 'f'));
    const qint64 free_bytes = QStorageInfo(disk).bytesAvailable();
    QVERIFY2(free_bytes > 0, "the fixture left no room for a partial write");

    const QStringList values(qsizetype(FIELDS.size()), QString(4096, u'長'));
    QVERIFY(values.join(QString()).toUtf8().size() > free_bytes);
    try {
        append_report_csv(path, record_of(values));
        QFAIL("the append did not fail");
    } catch (const ReportError& failure) {
        QCOMPARE(failure.description(),
                 described_at(system_reason(ENOSPC, 112 /* ERROR_DISK_FULL */), path));
    }
    if (before.isEmpty())
        QVERIFY(!QFileInfo::exists(log));
    else
        QCOMPARE(read_bytes(path), before);
    QCOMPARE(QFileInfo(path).isSymLink(), through_link);
}

void TestCsvLog::held_open_log_data()
{
    QTest::addColumn<int>("hold_ms");
    QTest::addColumn<bool>("saved");

    // A scanner or an indexer opening the log just written: the save waits for it.
    QTest::addRow("let go within half a second") << 500 << true;
    // A spreadsheet showing the log: the save gives up once a moment's hold would have ended.
    QTest::addRow("held for ten seconds") << 10'000 << false;
}

void TestCsvLog::held_open_log()
{
#ifdef Q_OS_WIN
    QFETCH(int, hold_ms);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"log.csv"_s);
    const QByteArray before = HEADER + "2024-05-01,09:05,,,,,,,,,,,,,,\r\n";
    const QByteArray after = before + "2024-05-02,10:00,\xe5\xb1\xb1\xe7\x94\xb0,,,,,,,,,,,,,\r\n";
    write_bytes(path, before);
    const QMap<QString, QByteArray> untouched = snapshot(dir.path());
    const ReportRecord record = record_of({u"2024-05-02"_s, u"10:00"_s, u"山田"_s});

    FileHolder holder(path, std::chrono::milliseconds(hold_ms));
    QVERIFY2(holder.holding(), "the holding program did not start");
    QElapsedTimer waited;
    waited.start();
    std::optional<QString> failure;
    try {
        append_report_csv(path, record);
    } catch (const ReportError& error) {
        failure = error.description();
    }
    const qint64 elapsed = waited.elapsed();
    if (saved) {
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    } else {
        QVERIFY2(failure, "the append did not fail");
        QCOMPARE(*failure, described_at(system_reason(0, 32 /* ERROR_SHARING_VIOLATION */), path));
        // Not at once, and not only when the holder lets go: after the two seconds of waiting.
        QVERIFY2(elapsed >= 1500 && elapsed < 3000,
                 qPrintable(QString::number(elapsed) + u" ms"_s));
        QCOMPARE(snapshot(dir.path()), untouched);

        // Once the other program lets go, the same save goes through.
        holder.release();
        append_report_csv(path, record);
    }
    // Exactly one new row.
    QCOMPARE(read_bytes(path), after);
#else
    QSKIP("only Windows lets a reader deny others writing");
#endif
}

void TestCsvLog::long_path_log()
{
#ifdef Q_OS_WIN
    QTemporaryDir dir;
    // Nested folders of ordinary names, together far past MAX_PATH (260 characters).
    QString folder = dir.path();
    while (folder.size() < 300)
        folder += u"/事故報告の記録_"_s + QString(40, u'x');
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/log.csv"_s;

    append_report_csv(path, record_of({u"2024-05-01"_s, u"09:05"_s}));
    append_report_csv(path, record_of({u"2024-05-02"_s, u"10:00"_s, u"山田"_s}));
    QCOMPARE(read_bytes(path),
             QByteArray(HEADER + "2024-05-01,09:05,,,,,,,,,,,,,,\r\n"
                                 "2024-05-02,10:00,\xe5\xb1\xb1\xe7\x94\xb0,,,,,,,,,,,,,\r\n"));

    // A failure names the path as the user knows it, without the prefix the system was given.
    const QString missing = folder + u"/no such folder/log.csv"_s;
    try {
        append_report_csv(missing, record_of({u"2024-05-03"_s}));
        QFAIL("the append did not fail");
    } catch (const ReportError& failure) {
        QCOMPARE(failure.description(),
                 described_at(system_reason(0, 3 /* ERROR_PATH_NOT_FOUND */), missing));
    }
#else
    QSKIP("only Windows limits a path to MAX_PATH characters");
#endif
}

void TestCsvLog::long_path_form_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("form");

    // 259 characters and the terminating null fit in MAX_PATH; one more does not.
    const QString name = QString(247, u'a') + u".csv"_s;
    QTest::addRow("259 characters, as given with backslashes")
        << u"C:/logs/"_s + name << u"C:\\logs\\"_s + name;
    QTest::addRow("260 characters, prefixed")
        << u"C:/logs/b"_s + name << u"\\\\?\\C:\\logs\\b"_s + name;
    // The system cleans no prefixed path, so it is given one clean.
    const QString folders = QString(QString(60, u'c') + u'/').repeated(5) + u"log.csv"_s;
    const QString native = QString(folders).replace(u'/', u'\\');
    QTest::addRow("dots and slashes resolved")
        << u"C:/logs/./old/../"_s + folders << u"\\\\?\\C:\\logs\\"_s + native;
    QTest::addRow("network share")
        << u"//server/share/"_s + folders << u"\\\\?\\UNC\\server\\share\\"_s + native;
}

void TestCsvLog::long_path_form()
{
#ifdef Q_OS_WIN
    QFETCH(QString, path);
    QFETCH(QString, form);
    QCOMPARE(QString::fromStdWString(win32_path(path)), form);
#else
    QSKIP("only Windows limits a path to MAX_PATH characters");
#endif
}

void TestCsvLog::two_writers_at_once_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("rounds");

    // Rows of many write pages each: every row whole, none lost.
    QTest::addRow("appending a few hundred rows each") << 200 << 1;
    // Both start a log that is not there yet: one header, from the one that made it.
    QTest::addRow("creating one new log at once") << 1 << 20;
}

void TestCsvLog::two_writers_at_once()
{
    QFETCH(int, records);
    QFETCH(int, rounds);
    const QStringList writers{u"A"_s, u"B"_s};
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"log.csv"_s);
        std::array<QProcess, 2> processes;
        for (std::size_t w = 0; w < processes.size(); ++w) {
            processes[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processes[w].start(QCoreApplication::applicationFilePath(),
                               {QString::fromLatin1(APPEND_MODE), path, writers[qsizetype(w)],
                                QString::number(records)});
        }
        for (QProcess& process : processes) {
            while (!process.canReadLine() && process.waitForReadyRead(60'000)) {
            }
            QCOMPARE(process.readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess& process : processes)
            process.write("go\n");
        for (QProcess& process : processes) {
            QVERIFY(process.waitForFinished(240'000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        }

        std::optional<QList<QStringList>> rows = parse_csv(read_bytes(path));
        QVERIFY2(rows, "the log is not well-formed CSV");
        QVERIFY(!rows->isEmpty());
        QCOMPARE(rows->takeFirst(), header_keys());
        QCOMPARE(rows->size(), 2 * records);
        QMap<QString, int> next_index;
        for (const QStringList& row : *rows) {
            const QString writer = row.value(0).section(u' ', 0, 0);
            QVERIFY2(writers.contains(writer), qPrintable(row.value(0).left(40)));
            const int index = next_index[writer]++;
            QCOMPARE(row, writer_values(writer, index));
        }
    }
}

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], APPEND_MODE) == 0)
        return append_records(argc, argv);
    QCoreApplication app(argc, argv);
    TestCsvLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_csv_log.moc"
