// Writes the main document part with QXmlStreamWriter, so user text is escaped by the writer.
#include "output/docx/docx_body.h"

#include "report/report_error.h"

#include <QXmlStreamWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

const QString W_NS = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;

bool xml_char_allowed(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c != 0xFFFE && c != 0xFFFF;
}

QString style_id(BlockStyle style)
{
    switch (style) {
    case BlockStyle::Heading1:
        return u"Heading1"_s;
    case BlockStyle::Heading2:
        return u"Heading2"_s;
    case BlockStyle::Plain:
        break;
    }
    return {};
}

void write_text(QXmlStreamWriter& xml, QStringView text)
{
    if (text.isEmpty())
        return;
    xml.writeStartElement(W_NS, u"t"_s);
    // Leading, trailing and doubled spaces are part of what was typed.
    xml.writeAttribute(u"xml:space"_s, u"preserve"_s);
    xml.writeCharacters(text.toString());
    xml.writeEndElement();
}

// A line end, or what a word processor puts on the clipboard for its manual line break (VT) and
// page break (FF): XML cannot hold the last two, the format has a break for all of them.
bool is_break(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

void write_run(QXmlStreamWriter& xml, QStringView text)
{
    xml.writeStartElement(W_NS, u"r"_s);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') {
            write_text(xml, xml_safe_text(text.sliced(start, i - start)));
            xml.writeEmptyElement(W_NS, u"tab"_s);
            start = i + 1;
        } else if (is_break(c)) {
            write_text(xml, xml_safe_text(text.sliced(start, i - start)));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            xml.writeEmptyElement(W_NS, u"br"_s);
            start = i + 1;
        }
    }
    write_text(xml, xml_safe_text(text.sliced(start)));
    xml.writeEndElement();
}

void write_paragraph(QXmlStreamWriter& xml, const ReportBlock& block)
{
    xml.writeStartElement(W_NS, u"p"_s);
    // Plain paragraphs carry no style of their own and so take the default, Normal.
    if (const QString id = style_id(block.style); !id.isEmpty()) {
        xml.writeStartElement(W_NS, u"pPr"_s);
        xml.writeEmptyElement(W_NS, u"pStyle"_s);
        xml.writeAttribute(W_NS, u"val"_s, id);
        xml.writeEndElement();
    }
    write_run(xml, block.text);
    xml.writeEndElement();
}

void write_section(QXmlStreamWriter& xml)
{
    const auto empty = [&xml](const QString& name,
                              std::initializer_list<std::pair<QString, QString>> attributes) {
        xml.writeEmptyElement(W_NS, name);
        for (const auto& [key, val] : attributes)
            xml.writeAttribute(W_NS, key, val);
    };
    xml.writeStartElement(W_NS, u"sectPr"_s);
    empty(u"pgSz"_s, {{u"w"_s, u"11906"_s}, {u"h"_s, u"16838"_s}});
    empty(u"pgMar"_s, {{u"top"_s, u"1985"_s},
                       {u"right"_s, u"1701"_s},
                       {u"bottom"_s, u"1701"_s},
                       {u"left"_s, u"1701"_s},
                       {u"header"_s, u"851"_s},
                       {u"footer"_s, u"992"_s},
                       {u"gutter"_s, u"0"_s}});
    empty(u"cols"_s, {{u"space"_s, u"425"_s}});
    empty(u"docGrid"_s, {{u"type"_s, u"lines"_s}, {u"linePitch"_s, u"360"_s}});
    xml.writeEndElement();
}

} // namespace

QString xml_safe_text(QStringView text)
{
    // Almost every text is clean already: then a copy is all it takes.
    const auto clean = [](QChar c) { return !c.isSurrogate() && xml_char_allowed(c.unicode()); };
    if (std::all_of(text.begin(), text.end(), clean))
        return text.toString();
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe.append(text.sliced(i, 2));
            ++i;
        } else if (QChar::isSurrogate(c) || !xml_char_allowed(c)) {
            safe.append(QChar::ReplacementCharacter);
        } else {
            safe.append(QChar(c));
        }
    }
    return safe;
}

QByteArray document_xml(const QList<ReportBlock>& blocks)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(u"1.0"_s, true);
    xml.writeNamespace(W_NS, u"w"_s);
    xml.writeStartElement(W_NS, u"document"_s);
    xml.writeStartElement(W_NS, u"body"_s);
    for (const ReportBlock& block : blocks)
        write_paragraph(xml, block);
    write_section(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer drops text it cannot encode rather than fail; a report must never lose words.
    if (xml.hasError())
        throw ReportError(u"文書の XML を書けませんでした"_s);
    return bytes;
}
