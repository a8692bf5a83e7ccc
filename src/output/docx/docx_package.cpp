// Assembles the package from the template resources and zips it with libzip, all in memory.
#include "output/docx/docx_package.h"

#include "report/report_error.h"

#include <QDateTime>
#include <QFile>

#include <zip.h>

#include <iterator>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

constexpr QStringView MAIN_DOCUMENT = u"word/document.xml";

struct TemplatePart
{
    QStringView name;
    QStringView resource;
};

// Part name to template file; the file names are ours, the part names are fixed by the format.
constexpr TemplatePart TEMPLATE[] = {
    {u"[Content_Types].xml", u"content_types.xml"},
    {u"_rels/.rels", u"package_rels.xml"},
    {u"docProps/core.xml", u"core.xml"},
    {u"docProps/app.xml", u"app.xml"},
    {MAIN_DOCUMENT, {}},
    {u"word/_rels/document.xml.rels", u"document_rels.xml"},
    {u"word/styles.xml", u"styles.xml"},
    {u"word/settings.xml", u"settings.xml"},
    {u"word/webSettings.xml", u"web_settings.xml"},
    {u"word/fontTable.xml", u"font_table.xml"},
};

QByteArray template_file(QStringView resource)
{
    QFile file(u":/docx_template/"_s + resource);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(file.errorString() + u": "_s + file.fileName());
    return file.readAll();
}

QString zip_message(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

struct SourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscard>;

// For errors that libzip keeps in an archive or a source: it frees them itself.
[[noreturn]] void fail(zip_error_t* error)
{
    throw ReportError(zip_message(error));
}

// For an error of our own, whose message libzip allocated into it.
[[noreturn]] void fail_own(zip_error_t* error)
{
    const QString message = zip_message(error);
    zip_error_fini(error);
    throw ReportError(message);
}

// The entry's time as a zip holds it: local date and time, to two seconds.
struct DosTime
{
    zip_uint16_t time;
    zip_uint16_t date;
};

DosTime dos_time(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {zip_uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            zip_uint16_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

void add_part(zip_t* archive, const PackagePart& part, DosTime modified)
{
    // The buffer is borrowed, not copied: the parts outlive the archive's close.
    zip_source_t* source =
        zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
    if (!source)
        fail(zip_get_error(archive));
    const zip_int64_t index =
        zip_file_add(archive, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(zip_get_error(archive));
    }
    if (zip_file_set_dostime(archive, zip_uint64_t(index), modified.time, modified.date, 0) < 0)
        fail(zip_get_error(archive));
}

QByteArray read_source(zip_source_t* source)
{
    if (zip_source_open(source) < 0)
        fail(zip_source_error(source));
    QByteArray bytes;
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    if (size < 0) {
        zip_source_close(source);
        fail(zip_source_error(source));
    }
    bytes.resize(qsizetype(size));
    const zip_int64_t read = zip_source_read(source, bytes.data(), zip_uint64_t(size));
    zip_source_close(source);
    if (read != size)
        fail(zip_source_error(source));
    return bytes;
}

} // namespace

QList<PackagePart> report_parts(const QByteArray& document_xml)
{
    QList<PackagePart> parts;
    parts.reserve(std::size(TEMPLATE));
    for (const TemplatePart& part : TEMPLATE) {
        parts.append({part.name.toString(),
                      part.name == MAIN_DOCUMENT ? document_xml : template_file(part.resource)});
    }
    return parts;
}

QByteArray zip_parts(const QList<PackagePart>& parts, const QDateTime& modified)
{
    zip_error_t error;
    zip_error_init(&error);
    SourceHandle target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        fail_own(&error);
    ArchiveHandle archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive)
        fail_own(&error);
    // The archive takes the source over; keeping a reference lets the finished bytes be read out.
    zip_source_keep(target.get());
    const DosTime time = dos_time(modified.toLocalTime());
    for (const PackagePart& part : parts)
        add_part(archive.get(), part, time);
    if (zip_close(archive.get()) < 0)
        fail(zip_get_error(archive.get()));
    archive.release();
    return read_source(target.get());
}
