// Reads a written package back for tests: its zip entries and a plain tree of each XML part.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

// One element of a parsed part, named by its qualified name as written.
struct XmlNode
{
    QString name;
    QMap<QString, QString> attributes;
    QList<XmlNode> children;
    QString text; // character data directly inside the element

    QString attribute(const QString& qualified_name) const;
    const XmlNode* child(QStringView child_name) const;
    // Every element below this one with the name, in document order.
    QList<const XmlNode*> descendants(QStringView descendant_name) const;
};

// The part, parsed strictly (namespaces on); error is empty when it is well-formed.
struct ParsedXml
{
    XmlNode root;
    QString error;
};
ParsedXml parse_xml(const QByteArray& data);

struct ReadPackage
{
    QStringList names; // in the order the archive stores them
    QMap<QString, QByteArray> parts;
    QString error;
};
// The package at the path, or held in memory; both checked for zip consistency.
ReadPackage read_package(const QString& path);
ReadPackage read_package_bytes(const QByteArray& bytes);

// A paragraph of word/document.xml as a reader sees it.
struct ReadParagraph
{
    QString style;              // w:pStyle's value, empty when absent
    QString text;               // w:t text, w:br as "\n", w:tab as "\t"
    int runs = 0;               // w:r elements
    int formatted_runs = 0;     // runs with a w:rPr
    int unpreserved_texts = 0;  // w:t without xml:space="preserve"
    int raw_controls = 0;       // w:t holding a literal LF, CR or tab
    QStringList other_elements; // anything in a run besides w:t, w:br and w:tab
};
QList<ReadParagraph> read_paragraphs(const XmlNode& document);
