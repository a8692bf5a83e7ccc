// The package around the main document: our blank template's parts, zipped in memory.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One entry of the package: its part name inside the zip and its bytes.
struct PackagePart
{
    QString name;
    QByteArray data;
};

// The template's parts with the main document part among them, [Content_Types].xml first, in the
// order they are stored. Throws ReportError when a template part is missing from the resources.
QList<PackagePart> report_parts(const QByteArray& document_xml);

// A zip archive of the parts, in their order, deflated, each entry dated `modified` (the export
// time, so that the bytes follow from the report and its stamp alone). Throws ReportError with
// libzip's message.
QByteArray zip_parts(const QList<PackagePart>& parts, const QDateTime& modified);
