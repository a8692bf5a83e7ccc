// The test reader: libzip for the entries, QXmlStreamReader for the parts.
#include "docx_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

using namespace Qt::StringLiterals;

// The key is the name with its prefix, as in w:val. An absent attribute and one written empty both
// give an empty string.
QString XmlNode::attribute(const QString& qualified_name) const
{
    return attributes.value(qualified_name);
}

// Looks at direct children alone and returns the first match. The pointer leads into the children
// list, so it holds only while this node lives and that list stays unchanged.
const XmlNode* XmlNode::child(QStringView child_name) const
{
    for (const XmlNode& node : children) {
        if (node.name == child_name)
            return &node;
    }
    return nullptr;
}

// Adds each match before going into it, which gives document order and also finds matches nested
// in other matches. The node itself is left out, and the pointers lead into its tree.
QList<const XmlNode*> XmlNode::descendants(QStringView descendant_name) const
{
    QList<const XmlNode*> found;
    for (const XmlNode& node : children) {
        if (node.name == descendant_name)
            found.append(&node);
        found.append(node.descendants(descendant_name));
    }
    return found;
}

ParsedXml parse_xml(const QByteArray& data)
{
    ParsedXml parsed;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(true);
    // The path from the root to the element being read. An append to a children list may move its
    // items, but those are closed siblings no longer on this path, so the pointers kept here stay
    // good.
    QList<XmlNode*> open;
    bool has_root = false;
    // atEnd() also turns true on an error, so malformed input ends the loop and the tree keeps
    // what was read until then.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            XmlNode* node = nullptr;
            if (open.isEmpty()) {
                node = &parsed.root;
                has_root = true;
            } else {
                open.last()->children.append(XmlNode{});
                node = &open.last()->children.last();
            }
            node->name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->attributes.insert(attribute.qualifiedName().toString(),
                                        attribute.value().toString());
            open.append(node);
        } else if (reader.isEndElement()) {
            open.removeLast();
        } else if (reader.isCharacters() && !open.isEmpty()) {
            // Text may come in several pieces, and children may split it: <a>x<b/>y</a> leaves
            // "xy" on a.
            open.last()->text += reader.text();
        }
    }
    if (reader.hasError())
        parsed.error = reader.errorString() + u" at line "_s + QString::number(reader.lineNumber());
    else if (!has_root)
        parsed.error = u"no root element"_s;
    return parsed;
}

ReadPackage read_package_bytes(const QByteArray& bytes)
{
    ReadPackage package;
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must
    // outlive the archive.
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zip_error);
    // A successful open hands the source over to the archive; after a failed one it is still ours
    // to free.
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zip_error) : nullptr;
    if (!archive) {
        package.error = QString::fromLocal8Bit(zip_error_strerror(&zip_error));
        zip_error_fini(&zip_error);
        if (source)
            zip_source_free(source);
        return package;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && package.error.isEmpty(); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t* file = nullptr;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0)
            file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            package.error = QString::fromLocal8Bit(zip_strerror(archive));
            break;
        }
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        // A short read counts as a failure. The entry is recorded all the same, and the loop then
        // stops because error is set.
        if (zip_fread(file, data.data(), stat.size) != zip_int64_t(stat.size))
            package.error = QString::fromLocal8Bit(zip_file_strerror(file));
        zip_fclose(file);
        // The name in stat belongs to the archive, so it is copied before the discard.
        const QString name = QString::fromUtf8(stat.name);
        package.names.append(name);
        package.parts.insert(name, data);
    }
    zip_discard(archive);
    return package;
}

ReadPackage read_package(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadPackage package;
        package.error = file.errorString() + u": "_s + path;
        return package;
    }
    return read_package_bytes(file.readAll());
}

// Takes the root element itself, since w:body is looked up among its direct children. Without a
// body the list is empty.
QList<ReadParagraph> read_paragraphs(const XmlNode& document)
{
    QList<ReadParagraph> paragraphs;
    const XmlNode* body = document.child(u"w:body");
    if (!body)
        return paragraphs;
    // Only paragraphs directly in the body count; one inside a table would not be listed.
    for (const XmlNode& p : body->children) {
        if (p.name != u"w:p")
            continue;
        ReadParagraph paragraph;
        if (const XmlNode* ppr = p.child(u"w:pPr")) {
            if (const XmlNode* style = ppr->child(u"w:pStyle"))
                paragraph.style = style->attribute(u"w:val"_s);
        }
        for (const XmlNode& r : p.children) {
            if (r.name != u"w:r")
                continue;
            ++paragraph.runs;
            // A w:t "a", a w:br and a w:t "b" give "a\nb" with no raw control. A single w:t
            // holding "a\nb" gives the same text but counts one.
            for (const XmlNode& item : r.children) {
                if (item.name == u"w:t") {
                    paragraph.text += item.text;
                    // A raw break or tab in w:t is only white space to a word processor.
                    if (item.text.contains(u'\n') || item.text.contains(u'\r') ||
                        item.text.contains(u'\t'))
                        ++paragraph.raw_controls;
                    if (item.attribute(u"xml:space"_s) != u"preserve")
                        ++paragraph.unpreserved_texts;
                } else if (item.name == u"w:br") {
                    paragraph.text += u'\n';
                } else if (item.name == u"w:tab") {
                    paragraph.text += u'\t';
                } else if (item.name == u"w:rPr") {
                    ++paragraph.formatted_runs;
                } else {
                    paragraph.other_elements.append(item.name);
                }
            }
        }
        paragraphs.append(paragraph);
    }
    return paragraphs;
}
