// The Word report as a reader finds it: the package, its paragraphs and styles, the save, and a
// real word processor's reading of it.
#include "docx_reader.h"
#include "output/docx/docx_report.h"
#include "output/docx/docx_writer.h"
#include "report/report_error.h"
#include "support/file_bytes.h"
#include "support/file_holder.h"
#include "support/report_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace
{

// A fixed time makes the last paragraph predictable: it reads 2024-05-07 14:03. Tests that write
// twice shift it by an hour or a day to tell the two documents apart.
const QDateTime EXPORTED_AT(QDate(2024, 5, 7), QTime(14, 3));
// The caption is followed by eighteen full-width low lines (U+FF3F), the rule to sign on.
const QString SIGN_LINE = u"責任者確認："_s + QString(18, QChar(0xFF3F));

// The whole report for fixture::typical_record(), one entry for each paragraph. Tests refer to
// entries by index (2 for resident and place, 7 for the timeline, 9 for the first response, 14 for
// the system cause), so a new paragraph shifts those numbers and STYLES too. A "\n" inside an
// entry is a break within one paragraph.
const QStringList TYPED_TEXTS{
    u"事故報告書"_s,
    u"発生日：2024-05-01　時刻：09:05"_s,
    u"利用者：山田 花子　場所：2階 居室"_s,
    u"発見者／当事者：佐藤"_s,
    u"事故種別：転倒　重症度：軽微"_s,
    u"家族連絡：済　医療連携：要"_s,
    u"発生状況（時系列）"_s,
    u"9:00 起床介助の後、車椅子へ移る際に膝から崩れた。\n9:05 発見、声かけに応答あり。"_s,
    u"初期対応"_s,
    u"看護師が外傷の有無を確認し、居室で安静にした。"_s,
    u"原因分析"_s,
    u"本人要因：起床直後でふらつきがあった。"_s,
    u"職員要因：移乗を一人で介助した。"_s,
    u"環境要因：床が濡れていた, 照明が暗かった"_s,
    u"制度・手順要因：起床時の移乗手順が決まっていない。"_s,
    u"再発防止策"_s,
    u"起床直後の移乗は二人で行い、床の点検を朝の申し送りに加える。"_s,
    QString(),
    SIGN_LINE,
    u"作成日時：2024-05-07 14:03"_s,
};

// The same twenty positions with nothing filled in. Summary lines keep their bare captions, while
// the longer answers show a placeholder.
const QStringList EMPTY_TEXTS{
    u"事故報告書"_s,
    u"発生日：　時刻："_s,
    u"利用者：　場所："_s,
    u"発見者／当事者："_s,
    u"事故種別：　重症度："_s,
    u"家族連絡：　医療連携："_s,
    u"発生状況（時系列）"_s,
    u"（未入力）"_s,
    u"初期対応"_s,
    u"（未入力）"_s,
    u"原因分析"_s,
    u"本人要因：（未入力）"_s,
    u"職員要因：（未入力）"_s,
    u"環境要因：（未入力）"_s,
    u"制度・手順要因：（未入力）"_s,
    u"再発防止策"_s,
    u"（未入力）"_s,
    QString(),
    SIGN_LINE,
    u"作成日時：2024-05-07 14:03"_s,
};

// Runs parallel to both text lists: headings stand at 0, 6, 8, 10 and 15. An empty entry means the
// paragraph names no style and so falls to the default one.
const QStringList STYLES{
    u"Heading1"_s,
    {},
    {},
    {},
    {},
    {},
    u"Heading2"_s,
    {},
    u"Heading2"_s,
    {},
    u"Heading2"_s,
    {},
    {},
    {},
    {},
    u"Heading2"_s,
    {},
    {},
    {},
    {},
};

// Compared as a set, so the order here does not matter, but a part added to or dropped from the
// package must be changed here as well.
const QStringList PART_NAMES{
    u"[Content_Types].xml"_s, u"_rels/.rels"_s,       u"docProps/core.xml"_s,
    u"docProps/app.xml"_s,    u"word/document.xml"_s, u"word/_rels/document.xml.rels"_s,
    u"word/styles.xml"_s,     u"word/settings.xml"_s, u"word/webSettings.xml"_s,
    u"word/fontTable.xml"_s,
};

// The common start of the relationship types; with "styles" appended it is the full type of the
// link to the style sheet.
const QString REL = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"_s;

QString describe(const ReadParagraph& p)
{
    // The last two values go in through one call, which fills %6 and %7 together, so a percent
    // sign and digit in an element name is not taken for a marker.
    return u"style '%1', %2 runs, %3 formatted, %4 unpreserved, %5 raw controls, others [%6]: %7"_s
        .arg(p.style)
        .arg(p.runs)
        .arg(p.formatted_runs)
        .arg(p.unpreserved_texts)
        .arg(p.raw_controls)
        .arg(p.other_elements.join(u","_s), p.text);
}

// The package at the path, with a test failure and nullopt when it cannot be read.
std::optional<ReadPackage> read_back(const QString& path)
{
    ReadPackage package = read_package(path);
    if (!package.error.isEmpty()) {
        // QTest::qFail records the failure but does not leave the function, so the empty result is
        // what tells the caller to stop.
        QTest::qFail(qPrintable(package.error + u": "_s + path), __FILE__, __LINE__);
        return std::nullopt;
    }
    return package;
}

// A part that is not in the package reads as empty bytes, which fail to parse and so fail the test
// as well. The failure does not stop the caller, which goes on with whatever tree was built. Keep
// the returned tree in a variable before taking pointers into it.
XmlNode part_tree(const ReadPackage& package, const QString& name)
{
    const ParsedXml parsed = parse_xml(package.parts.value(name));
    if (!parsed.error.isEmpty())
        QTest::qFail(qPrintable(name + u": "_s + parsed.error), __FILE__, __LINE__);
    return parsed.root;
}

// After a recorded failure the list is empty, so callers compare its size before they index into
// it.
QList<ReadParagraph> paragraphs_at(const QString& path)
{
    const std::optional<ReadPackage> package = read_back(path);
    if (!package)
        return {};
    return read_paragraphs(part_tree(*package, u"word/document.xml"_s));
}

// The result points into the given tree and is null when no style has the id.
const XmlNode* style_by_id(const XmlNode& styles, const QString& id)
{
    for (const XmlNode* style : styles.descendants(u"w:style")) {
        if (style->attribute(u"w:styleId"_s) == id)
            return style;
    }
    return nullptr;
}

// The file names in the folder, so that a stray temporary file shows.
QStringList folder_entries(const QString& folder)
{
    // QDir sorts by name unless told otherwise, so the result can be compared with a list written
    // in that order. Hidden entries are included because a temporary file may be one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The system's reason, then the path once, at the end, as the platform writes it.
bool gives_reason_then_path(const QString& description, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // The size check demands a reason of at least one character: for the path "/t/a", the
    // description ": /t/a" has six characters and fails, while "x: /t/a" has seven and passes.
    return description.endsWith(u": "_s + native) && description.count(native) == 1 &&
           description.size() > native.size() + 2;
}

} // namespace

// Each test writes a report and reads it back through the reader's tree or as raw bytes. Qt Test
// runs a slot once for each row of the slot with the same name and _data at its end. Tests that
// compare a folder's contents make a temporary folder of their own, because m_dir gathers the
// files of the others.
class TestDocxReport : public QObject
{
    Q_OBJECT

private slots:
    void package_is_complete_and_linked();
    void paragraphs_read_back_data();
    void paragraphs_read_back();
    void every_field_in_its_place();
    void text_survives_data();
    void text_survives();
    void run_fonts_data();
    void run_fonts();
    void styles_and_page();
    void stamped_with_current_local_time();
    void path_faults_data();
    void path_faults();
    void reason_naming_the_path_stays_whole();
    void second_export_replaces_first();
    void failed_write_keeps_previous_document();
    void held_open_report_data();
    void held_open_report();
    void long_path_report();
    void word_processor_reads_it();

private:
    // Shared by all rows and tests of one run and removed with the object. Rows that use the same
    // file name write over the report of the row before.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void TestDocxReport::package_is_complete_and_linked()
{
    const QString file = path(u"package.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const std::optional<ReadPackage> package = read_back(file);
    QVERIFY(package);

    // Content types first, where a reader of the format looks for them.
    QCOMPARE(package->names.value(0), u"[Content_Types].xml"_s);
    // As sets, the names may come in any order; the position of the content types was checked on
    // its own just before.
    QCOMPARE(QSet<QString>(package->names.begin(), package->names.end()),
             QSet<QString>(PART_NAMES.begin(), PART_NAMES.end()));
    // The declaration must start at the very first byte, so a byte order mark or a blank before it
    // fails too.
    for (const QString& name : package->names) {
        const ParsedXml parsed = parse_xml(package->parts.value(name));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(name + u": "_s + parsed.error));
        QVERIFY2(package->parts.value(name).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""),
                 qPrintable(name));
    }

    const XmlNode types = part_tree(*package, u"[Content_Types].xml"_s);
    QMap<QString, QString> defaults;
    QMap<QString, QString> overrides;
    // A Default gives a type to every part with an extension, an Override to one named part.
    for (const XmlNode& entry : types.children) {
        if (entry.name == u"Default")
            defaults.insert(entry.attribute(u"Extension"_s), entry.attribute(u"ContentType"_s));
        else if (entry.name == u"Override")
            overrides.insert(entry.attribute(u"PartName"_s), entry.attribute(u"ContentType"_s));
    }
    for (const QString& name : package->names) {
        // The content types part describes the others and needs no entry for itself.
        if (name == u"[Content_Types].xml")
            continue;
        // The text after the last dot: "word/document.xml" gives "xml" and "_rels/.rels" gives
        // "rels".
        const QString extension = name.section(u'.', -1);
        QVERIFY2(overrides.contains(u'/' + name) || defaults.contains(extension), qPrintable(name));
    }
    // The reverse check: no override may name a part that is not there. Override names start with
    // a slash and zip entries do not, hence mid(1).
    for (const QString& part_name : overrides.keys())
        QVERIFY2(package->parts.contains(part_name.mid(1)), qPrintable(part_name));
    QCOMPARE(overrides.value(u"/word/document.xml"_s),
             u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"_s);
    QCOMPARE(overrides.value(u"/word/styles.xml"_s),
             u"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"_s);

    // Every relationship leads to a part that is there; the main document and styles are linked.
    const auto targets = [&](const QString& rels_name, const QString& base) {
        // Keyed by relationship type, so the checks below can ask where a given kind of link
        // leads.
        QMap<QString, QString> by_type;
        const XmlNode rels = part_tree(*package, rels_name);
        for (const XmlNode* rel : rels.descendants(u"Relationship")) {
            // Targets are relative to the folder of the part that owns the links: "styles.xml"
            // with the base "word/" gives "word/styles.xml", while the package's own links start
            // from the root.
            const QString target = base + rel->attribute(u"Target"_s);
            if (!package->parts.contains(target))
                QTest::qFail(qPrintable(rels_name + u" links a missing "_s + target), __FILE__,
                             __LINE__);
            by_type.insert(rel->attribute(u"Type"_s), target);
        }
        return by_type;
    };
    const QMap<QString, QString> package_rels = targets(u"_rels/.rels"_s, QString());
    QCOMPARE(package_rels.value(REL + u"officeDocument"_s), u"word/document.xml"_s);
    const QMap<QString, QString> document_rels =
        targets(u"word/_rels/document.xml.rels"_s, u"word/"_s);
    QCOMPARE(document_rels.value(REL + u"styles"_s), u"word/styles.xml"_s);
    QCOMPARE(document_rels.value(REL + u"settings"_s), u"word/settings.xml"_s);
    QCOMPARE(document_rels.value(REL + u"fontTable"_s), u"word/fontTable.xml"_s);

    // No title or author of ours: the properties are there but say nothing.
    const XmlNode core = part_tree(*package, u"docProps/core.xml"_s);
    QCOMPARE(core.name, u"cp:coreProperties"_s);
    QVERIFY(core.children.isEmpty());
}

void TestDocxReport::paragraphs_read_back_data()
{
    // The column names and types must match the QFETCH calls in the test.
    QTest::addColumn<ReportRecord>("record");
    QTest::addColumn<QStringList>("texts");

    QTest::addRow("every value typed") << fixture::typical_record() << TYPED_TEXTS;
    // This record keeps its keys with empty values, while ReportRecord() below has no keys at all.
    // Both must give the same report.
    ReportRecord blank = fixture::typical_record();
    for (QString& value : blank)
        value.clear();
    QTest::addRow("every value empty") << blank << EMPTY_TEXTS;
    QTest::addRow("no values at all") << ReportRecord() << EMPTY_TEXTS;
}

void TestDocxReport::paragraphs_read_back()
{
    QFETCH(ReportRecord, record);
    QFETCH(QStringList, texts);
    const QString file = path(u"paragraphs.docx"_s);
    write_report_docx(file, record, EXPORTED_AT);

    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    // Must come before the loop, which uses one index for the paragraphs, the texts and STYLES.
    QCOMPARE(paragraphs.size(), texts.size());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const ReadParagraph& p = paragraphs[i];
        // Counted from one for the reader of a failure message; the lists count from zero.
        const QByteArray where =
            "paragraph " + QByteArray::number(i + 1) + ": " + describe(p).toUtf8();
        QVERIFY2(p.text == texts[i], where.constData());
        QVERIFY2(p.style == STYLES[i], where.constData());
        // One run even for the empty paragraph, and all look from the paragraph style.
        QVERIFY2(p.runs == 1 && p.formatted_runs == 0, where.constData());
        // Every text must carry xml:space="preserve", or leading and trailing spaces could be
        // lost, and breaks and tabs must be elements of their own.
        QVERIFY2(p.unpreserved_texts == 0 && p.raw_controls == 0, where.constData());
        QVERIFY2(p.other_elements.isEmpty(), where.constData());
    }
}

void TestDocxReport::every_field_in_its_place()
{
    // Each catalogue field holds a value no other holds: a field the report leaves out, or puts
    // in another's place, shows by its key.
    const ReportRecord record = fixture::distinct_record();
    const QString file = path(u"every_field.docx"_s);
    write_report_docx(file, record, EXPORTED_AT);
    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    // The fixture works out the expected paragraphs from the same record and time, so positions
    // can be compared index by index.
    const QList<fixture::Paragraph> expected = fixture::expected_report(record, EXPORTED_AT);
    QCOMPARE(paragraphs.size(), expected.size());
    // Going by field instead of by paragraph lets a failure name the key that is missing, doubled
    // or misplaced.
    for (const Field& field : FIELDS) {
        const QString value = record.value(field.key.toString());
        // Stays -1 until a paragraph holds the value. A second hit fails at once, so found ends as
        // the one place where the value stands.
        qsizetype found = -1;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // A search inside the text, since captions or other values may share the paragraph. It
            // relies on no value being part of another value or of a caption.
            if (!paragraphs[i].text.contains(value))
                continue;
            QVERIFY2(found < 0, qPrintable(field.key + u" appears twice"_s));
            found = i;
        }
        QVERIFY2(found >= 0, qPrintable(field.key + u" is not in the report"_s));
        // Compares the whole paragraph, so the caption and any neighbouring values must be right
        // as well.
        QVERIFY2(paragraphs[found].text == expected[found].text,
                 qPrintable(field.key + u" out of place: "_s + paragraphs[found].text));
    }
}

void TestDocxReport::text_survives_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A zero-based index into the report's paragraphs, as in TYPED_TEXTS.
    QTest::addColumn<int>("paragraph");
    QTest::addColumn<QString>("expected");

    const QString bad = QString(QChar::ReplacementCharacter);
    // Shortens the rows that type into the timeline, whose text is paragraph 7 and has no caption
    // in front of it.
    const auto timeline = [](const char* name, const QString& value, const QString& expected) {
        QTest::addRow("%s", name) << u"timeline"_s << value << 7 << expected;
    };
    timeline("LF", u"a\nb"_s, u"a\nb"_s);
    timeline("CR LF is one break", u"a\r\nb"_s, u"a\nb"_s);
    timeline("lone CR", u"a\rb"_s, u"a\nb"_s);
    // The first CR pairs with the LF and the second stands alone: two breaks, not three.
    timeline("CR LF then CR", u"a\r\n\rb"_s, u"a\n\nb"_s);
    // In this order the two characters do not form a pair, so each is a break.
    timeline("LF CR is two breaks", u"a\n\rb"_s, u"a\n\nb"_s);
    timeline("breaks at both ends", u"\na\n"_s, u"\na\n"_s);
    timeline("tab", u"a\tb\t"_s, u"a\tb\t"_s);
    timeline("spaces kept", u"  a  b  "_s, u"  a  b  "_s);
    // Markup characters must come back as typed. The "]]>" matters too, as XML does not allow it
    // unescaped in character data.
    timeline("XML specials", u"<a href=\"x\">&amp; 'q' ]]></a>"_s,
             u"<a href=\"x\">&amp; 'q' ]]></a>"_s);
    // XML 1.0 cannot hold this character even as a reference, so the report shows U+FFFD in its
    // place. The same goes for the other rows that expect bad.
    timeline("U+0000", u"a"_s + QChar(0) + u"b"_s, u"a"_s + bad + u"b"_s);
    timeline("U+0001", u"a\u0001b"_s, u"a"_s + bad + u"b"_s);
    // A word processor's manual line break and page break, as its clipboard carries them.
    timeline("U+000B is a break", u"a\u000Bb"_s, u"a\nb"_s);
    timeline("U+000C is a break", u"a\u000Cb\f"_s, u"a\nb\n"_s);
    timeline("U+001F", u"a\u001Fb"_s, u"a"_s + bad + u"b"_s);
    timeline("U+FFFE", u"a"_s + QChar(0xFFFE) + u"b"_s, u"a"_s + bad + u"b"_s);
    timeline("U+FFFF", u"a"_s + QChar(0xFFFF) + u"b"_s, u"a"_s + bad + u"b"_s);
    // D842 and DFB7 are the two halves of U+20BB7, the first character of the "pair kept" row.
    // Either half alone is not a character and is replaced.
    timeline("lone high surrogate", u"a"_s + QChar(0xD842) + u"b"_s, u"a"_s + bad + u"b"_s);
    timeline("lone low surrogate", u"a"_s + QChar(0xDFB7) + u"b"_s, u"a"_s + bad + u"b"_s);
    timeline("high surrogate last", u"a"_s + QChar(0xD842), u"a"_s + bad);
    // Two halves in the wrong order are two separate errors, so two replacements are expected.
    timeline("pair reversed", QString(QChar(0xDFB7)) + QChar(0xD842), bad + bad);
    timeline("pair kept", u"𠮷田さん"_s, u"𠮷田さん"_s);
    // A replaced character beside a break must not swallow it.
    timeline("replacement next to break", u"\u0002\n\u0003"_s, bad + u"\n"_s + bad);

    // Here the value follows its caption in one paragraph, and its break must stay inside that
    // paragraph.
    QTest::addRow("break after a caption")
        << u"cause_system"_s << u"a\r\nb"_s << 14 << u"制度・手順要因：a\nb"_s;
    // Paragraph 2 joins the resident and the place, so the expected text also shows that the other
    // value is untouched.
    QTest::addRow("specials in a summary value")
        << u"resident_name"_s << u"<&>\"'"_s << 2 << u"利用者：<&>\"'　場所：2階 居室"_s;
    QTest::addRow("control in a summary value")
        << u"location"_s << u"食堂\u0007"_s << 2 << u"利用者：山田 花子　場所：食堂"_s + bad;
}

void TestDocxReport::text_survives()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, paragraph);
    QFETCH(QString, expected);
    ReportRecord record = fixture::typical_record();
    // Replaces one value of the typical record; the rest stays, so the paragraph numbers still
    // apply.
    record.insert(key, value);
    const QString file = path(u"text.docx"_s);
    write_report_docx(file, record, EXPORTED_AT);

    // The package must stay readable by a strict parser whatever was typed.
    const std::optional<ReadPackage> package = read_back(file);
    QVERIFY(package);
    // Parsed here directly and not through part_tree, so that a parse error ends the test before
    // the tree is used.
    const ParsedXml document = parse_xml(package->parts.value(u"word/document.xml"_s));
    QVERIFY2(document.error.isEmpty(), qPrintable(document.error));
    const QList<ReadParagraph> paragraphs = read_paragraphs(document.root);
    // The count must not change: a break typed into a value does not start a new paragraph. It
    // also keeps the row's index within the list.
    QCOMPARE(paragraphs.size(), TYPED_TEXTS.size());
    const ReadParagraph& p = paragraphs[paragraph];
    QCOMPARE(p.text, expected);
    QVERIFY2(p.runs == 1 && p.raw_controls == 0 && p.unpreserved_texts == 0 &&
                 p.other_elements.isEmpty(),
             qPrintable(describe(p)));
}

void TestDocxReport::run_fonts_data()
{
    // Names the place in the style sheet to look at: the document defaults or the id of a style.
    QTest::addColumn<QString>("where");
    QTest::addRow("document defaults") << u"docDefaults"_s;
    QTest::addRow("Normal") << u"Normal"_s;
}

void TestDocxReport::run_fonts()
{
    QFETCH(QString, where);
    const QString file = path(u"fonts.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const std::optional<ReadPackage> package = read_back(file);
    QVERIFY(package);
    const XmlNode styles = part_tree(*package, u"word/styles.xml"_s);

    // The defaults are an element of their own, while Normal is found by its style id among the
    // w:style elements.
    const XmlNode* owner =
        where == u"docDefaults" ? styles.child(u"w:docDefaults") : style_by_id(styles, where);
    QVERIFY(owner);
    // Searched at any depth, because the document defaults wrap their w:rPr in another element.
    // Exactly one is expected, so the checks below cannot look at the wrong one.
    const QList<const XmlNode*> rprs = owner->descendants(u"w:rPr");
    QCOMPARE(rprs.size(), 1);
    const XmlNode& rpr = *rprs.first();
    const XmlNode* fonts = rpr.child(u"w:rFonts");
    QVERIFY(fonts);
    // A word processor picks one of these four fonts by the kind of character, so all must be
    // named for Latin and Japanese text to look alike.
    for (const QString& slot : {u"w:ascii"_s, u"w:hAnsi"_s, u"w:eastAsia"_s, u"w:cs"_s})
        QVERIFY2(fonts->attribute(slot) == u"MS Mincho", qPrintable(slot));
    // These three must exist before the lines below follow the pointers.
    QVERIFY(rpr.child(u"w:sz") && rpr.child(u"w:szCs") && rpr.child(u"w:lang"));
    // Sizes are in half-points: 22 is 11 pt. w:szCs is the same size for complex scripts.
    QCOMPARE(rpr.child(u"w:sz")->attribute(u"w:val"_s), u"22"_s);
    QCOMPARE(rpr.child(u"w:szCs")->attribute(u"w:val"_s), u"22"_s);
    QCOMPARE(rpr.child(u"w:lang")->attribute(u"w:eastAsia"_s), u"ja-JP"_s);
}

void TestDocxReport::styles_and_page()
{
    const QString file = path(u"styles.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const std::optional<ReadPackage> package = read_back(file);
    QVERIFY(package);
    const XmlNode styles = part_tree(*package, u"word/styles.xml"_s);

    // Normal is the one default paragraph style, so plain paragraphs take it.
    QStringList default_paragraph_styles;
    for (const XmlNode* style : styles.descendants(u"w:style")) {
        if (style->attribute(u"w:type"_s) == u"paragraph" &&
            style->attribute(u"w:default"_s) == u"1")
            default_paragraph_styles.append(style->attribute(u"w:styleId"_s));
    }
    // Comparing the whole list catches a missing default as well as a second one.
    QCOMPARE(default_paragraph_styles, QStringList{u"Normal"_s});
    const XmlNode* normal = style_by_id(styles, u"Normal"_s);
    QVERIFY(normal && normal->child(u"w:name"));
    QCOMPARE(normal->child(u"w:name")->attribute(u"w:val"_s), u"Normal"_s);
    // Justified body text would stretch every line of an answer that ends in a line break.
    for (const XmlNode* jc : normal->descendants(u"w:jc"))
        QVERIFY2(jc->attribute(u"w:val"_s) != u"both" && jc->attribute(u"w:val"_s) != u"distribute",
                 qPrintable(jc->attribute(u"w:val"_s)));

    const struct
    {
        QString id;
        QString name;
        // Outline levels count from zero, so "0" is the top level and "1" the one below.
        QString level;
    } headings[] = {{u"Heading1"_s, u"heading 1"_s, u"0"_s},
                    {u"Heading2"_s, u"heading 2"_s, u"1"_s}};
    for (const auto& heading : headings) {
        const XmlNode* style = style_by_id(styles, heading.id);
        QVERIFY2(style, qPrintable(heading.id));
        QCOMPARE(style->attribute(u"w:type"_s), u"paragraph"_s);
        // Reads the w:val of a child of the style, or of a child within the named container such
        // as w:pPr. A missing element gives "(absent)", which a failure message shows and which
        // toInt() turns into 0, so the size check below fails as well.
        const auto val = [style](QStringView element, QStringView inside = {}) {
            const XmlNode* owner = inside.isEmpty() ? style : style->child(inside);
            const XmlNode* node = owner ? owner->child(element) : nullptr;
            return node ? node->attribute(u"w:val"_s) : u"(absent)"_s;
        };
        QCOMPARE(val(u"w:name"), heading.name);
        QCOMPARE(val(u"w:basedOn"), u"Normal"_s);
        QCOMPARE(val(u"w:next"), u"Normal"_s);
        QCOMPARE(val(u"w:outlineLvl", u"w:pPr"), heading.level);
        // Larger than body text, so it reads as a heading.
        QVERIFY2(val(u"w:sz", u"w:rPr").toInt() > 22, qPrintable(heading.id));
    }

    // Every style the document names is defined.
    const QList<ReadParagraph> paragraphs =
        read_paragraphs(part_tree(*package, u"word/document.xml"_s));
    for (const ReadParagraph& p : paragraphs)
        QVERIFY2(p.style.isEmpty() || style_by_id(styles, p.style), qPrintable(p.style));

    const XmlNode settings = part_tree(*package, u"word/settings.xml"_s);
    const XmlNode* compat = settings.child(u"w:compat");
    QVERIFY(compat);
    // Stays empty when the setting is missing, and the comparison below then fails.
    QString mode;
    for (const XmlNode& setting : compat->children) {
        // Both the name and the uri must match, since settings of other vendors may use the same
        // name.
        if (setting.attribute(u"w:name"_s) == u"compatibilityMode" &&
            setting.attribute(u"w:uri"_s) == u"http://schemas.microsoft.com/office/word")
            mode = setting.attribute(u"w:val"_s);
    }
    // Mode 15 is that of Word 2013 and later; with a lower one Word opens the file in
    // compatibility mode.
    QCOMPARE(mode, u"15"_s);

    // A4 portrait with margins, in the body's last section.
    const XmlNode document = part_tree(*package, u"word/document.xml"_s);
    const XmlNode* body = document.child(u"w:body");
    QVERIFY(body && !body->children.isEmpty());
    // The properties of the last section stand as the last child of the body, after all
    // paragraphs.
    const XmlNode& section = body->children.last();
    QCOMPARE(section.name, u"w:sectPr"_s);
    const XmlNode* size = section.child(u"w:pgSz");
    const XmlNode* margins = section.child(u"w:pgMar");
    QVERIFY(size && margins);
    // Page sizes are in twentieths of a point: 11906 is 210 mm and 16838 is 297 mm.
    QCOMPARE(size->attribute(u"w:w"_s), u"11906"_s);
    QCOMPARE(size->attribute(u"w:h"_s), u"16838"_s);
    // An absent orientation means portrait, so only an explicit landscape is refused.
    QVERIFY(size->attribute(u"w:orient"_s) != u"landscape");
    // 1000 units are about 17.6 mm. A missing margin reads as 0 and fails.
    for (const QString& side : {u"w:top"_s, u"w:right"_s, u"w:bottom"_s, u"w:left"_s})
        QVERIFY2(margins->attribute(side).toInt() >= 1000, qPrintable(side));
}

void TestDocxReport::stamped_with_current_local_time()
{
    const QString file = path(u"now.docx"_s);
    const QString format = u"yyyy-MM-dd HH:mm"_s;
    // The clock is read on both sides of the write, because the minute may turn in between: with
    // 14:03 before and 14:04 after, either stamp is right.
    const QString before = QDateTime::currentDateTime().toString(format);
    // Called without a time, so the report takes the current one itself.
    write_report_docx(file, fixture::typical_record());
    const QString after = QDateTime::currentDateTime().toString(format);

    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    QCOMPARE(paragraphs.size(), TYPED_TEXTS.size());
    const QString stamp = paragraphs.last().text.mid(u"作成日時："_s.size());
    QVERIFY(paragraphs.last().text.startsWith(u"作成日時："_s));
    // Comparing as text works because the format has a fixed width and runs from year to minute.
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(before + u" / "_s + stamp));
    // The comparison alone would let through text that merely sorts between the two times.
    QVERIFY(QDateTime::fromString(stamp, format).isValid());
}

void TestDocxReport::path_faults_data()
{
    QTest::addColumn<QString>("name");
    // In each of these rows the target cannot be created: its folder is missing, a folder already
    // has the name, or a file stands where a folder is needed.
    QTest::addRow("missing folder") << u"no_such_folder/report.docx"_s;
    QTest::addRow("folder at the path") << u"a_folder.docx"_s;
    QTest::addRow("path through a regular file") << u"plain.txt/report.docx"_s;
}

void TestDocxReport::path_faults()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"a_folder.docx"_s));
    QFile plain(dir.filePath(u"plain.txt"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write("notes") == 5);
    plain.close();
    // Taken before the attempt, so that the comparison afterwards shows a folder made or a
    // temporary file left behind.
    const QStringList entries = folder_entries(dir.path());
    const QString target = dir.filePath(name);

    try {
        write_report_docx(target, fixture::typical_record(), EXPORTED_AT);
        QFAIL("no error");
    } catch (const ReportError& failure) {
        const QString description = failure.description();
        QVERIFY2(gives_reason_then_path(description, target), qPrintable(description));
    }
    QCOMPARE(folder_entries(dir.path()), entries);
    // A temporary file could also end up inside the folder that has the target's name, which the
    // listing above would not show.
    QVERIFY(folder_entries(dir.filePath(u"a_folder.docx"_s)).isEmpty());
    QCOMPARE(file_bytes(dir.filePath(u"plain.txt"_s)), QByteArray("notes"));
}

// Over a read-only report the system's reason names the path in its middle: it is the whole
// description, once, nothing cut out of it and no second path after it.
void TestDocxReport::reason_naming_the_path_stays_whole()
{
#ifdef Q_OS_WIN
    QSKIP("as the tests run here, nothing refuses to write a read-only file");
#else
    QTemporaryDir dir;
    // The file is made read-only below with the content "old", so a report that did get written
    // would show at the end.
    const QString file = dir.filePath(u"ro.docx"_s);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Root writes to any file: the write is made as nobody, whose real and effective ids are
    // the ones that count, with the saved id left to come back.
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        // Through the group as well: root's group stays ours.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
        // Sets the real, effective and saved user ids in that order; the saved 0 is what allows
        // the return to root further down.
        if (::setresuid(65534, 65534, 0) != 0)
            QSKIP("cannot act as another user here");
    }
    // The outcome is kept here and checked later, since a failing check inside the try block would
    // leave the test before the ids are restored.
    std::optional<QString> description;
    try {
        write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    } catch (const ReportError& failure) {
        description = failure.description();
    }
    // Must come before the checks below: one that fails returns at once, and the tests after it
    // would run as nobody.
    if (as_root)
        QVERIFY(::setresuid(0, 0, 0) == 0);
    QVERIFY2(description, "no error over a read-only report");
    const QString native = QDir::toNativeSeparators(file);
    QCOMPARE(description->count(native), 1);
    // The path must not close the description, as it would if it had been added after the reason.
    // A double space would show that it had been cut out of the middle.
    QVERIFY2(!description->endsWith(native) && !description->contains(u"  "_s),
             qPrintable(*description));
    QCOMPARE(file_bytes(file), QByteArray("old"));
#endif
}

void TestDocxReport::second_export_replaces_first()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    ReportRecord second = fixture::typical_record();
    second.insert(u"resident_name"_s, u"鈴木 一郎"_s);
    // One hour later, so the stamp read back below is 15:03 and shows that the second document is
    // the one in place.
    write_report_docx(file, second, EXPORTED_AT.addSecs(3600));

    // The report is the single entry: neither a backup nor a temporary file stays beside it.
    QCOMPARE(folder_entries(dir.path()), QStringList{u"report.docx"_s});
    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    QCOMPARE(paragraphs.size(), TYPED_TEXTS.size());
    QCOMPARE(paragraphs[2].text, u"利用者：鈴木 一郎　場所：2階 居室"_s);
    QCOMPARE(paragraphs.last().text, u"作成日時：2024-05-07 15:03"_s);
}

void TestDocxReport::failed_write_keeps_previous_document()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const QByteArray before = file_bytes(file);
    // Shows that a report is well above the limit of 512 bytes set below, so the limit is bound to
    // stop the write.
    QVERIFY(before.size() > 1024);

    // A file size limit holds for root too: the new document cannot be written out in full.
    std::optional<QString> description;
    {
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // By default this signal ends the process. While it is ignored, the write returns the
        // error EFBIG instead, which the export can report.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        // Only the soft limit is lowered; the hard one stays, so the old value can be set again
        // without special rights.
        tight.rlim_cur = 512;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &tight) == 0);
        try {
            // Another record and another day: if this write replaced the file after all, the byte
            // comparison below would show it.
            write_report_docx(file, ReportRecord(), EXPORTED_AT.addDays(1));
        } catch (const ReportError& failure) {
            description = failure.description();
        }
        // Limit and handler go back before any check can leave the test, or later tests would fail
        // to write their files.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    }
    QVERIFY2(description, "the write did not fail");
    QVERIFY2(description->contains(file), qPrintable(*description));
    // The system's own reason, not a generic one.
    QVERIFY2(description->contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(*description));
    QCOMPARE(file_bytes(file), before);
    QCOMPARE(folder_entries(dir.path()), QStringList{u"report.docx"_s});
#elif defined(Q_OS_WIN)
    // A Windows program has no size limit to set: the test stage's small drive fills up instead.
    const QString drive = qEnvironmentVariable("KOMOREBI_SMALL_DRIVE");
    if (drive.isEmpty())
        QSKIP("KOMOREBI_SMALL_DRIVE is not set");
    QTemporaryDir dir(QDir(drive).filePath(u"docx-XXXXXX"_s));
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"report.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const QByteArray before = file_bytes(file);
    QVERIFY(before.size() > 1024);

    // An answer of random characters, which packing cannot shrink below the room that is left.
    ReportRecord record = fixture::typical_record();
    // The fixed seed gives the same answer, and so the same document size, in every run.
    QRandomGenerator random(7);
    QString answer;
    // bounded(0x5000) gives 0 to 0x4FFF, so the characters run from U+4E00 to U+9DFF, clear of the
    // surrogates. With 20480 equally likely choices each one carries over 14 bits, so 8000 of them
    // need about 14,000 bytes even when packed.
    for (int i = 0; i < 8000; ++i)
        answer += QChar(char16_t(0x4E00 + random.bounded(0x5000)));
    record.insert(u"timeline"_s, answer);
    const qint64 keep_free = 8192;
    QFile filler(dir.filePath(u"filler"_s));
    // The filler takes all but 8192 bytes. That is less than the random answer needs, as the check
    // after closing the filler confirms.
    const qint64 room = QStorageInfo(dir.path()).bytesAvailable() - keep_free;
    QVERIFY(room > 0 && filler.open(QIODevice::WriteOnly) &&
            filler.write(QByteArray(room, 'f')) == room);
    filler.close();
    QVERIFY(report_docx_bytes(record, EXPORTED_AT).size() >
            QStorageInfo(dir.path()).bytesAvailable());

    std::optional<QString> description;
    try {
        write_report_docx(file, record, EXPORTED_AT);
    } catch (const ReportError& failure) {
        description = failure.description();
    }
    QVERIFY2(description, "the write did not fail");
    QVERIFY2(gives_reason_then_path(*description, file), qPrintable(*description));
    QCOMPARE(file_bytes(file), before);
    // The failed write leaves just the filler and the old report, listed in name order.
    QCOMPARE(folder_entries(dir.path()), (QStringList{u"filler"_s, u"report.docx"_s}));
#else
    QSKIP("needs a file size limit or a small drive");
#endif
}

void TestDocxReport::held_open_report_data()
{
    // How long the other program keeps the file open, in milliseconds.
    QTest::addColumn<int>("hold_ms");
    // Whether the export is expected to succeed within that time.
    QTest::addColumn<bool>("replaced");

    // A scanner or an indexer opening the report just written: the export waits for it.
    QTest::addRow("let go within half a second") << 500 << true;
    // A word processor showing the report: the export gives up once a moment's hold would have
    // ended, and the report stays.
    QTest::addRow("held for ten seconds") << 10'000 << false;
}

void TestDocxReport::held_open_report()
{
#ifdef Q_OS_WIN
    QFETCH(int, hold_ms);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.docx"_s);
    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    const QByteArray before = file_bytes(file);
    QVERIFY(before.size() > 1024);

    FileHolder holder(file, std::chrono::milliseconds(hold_ms));
    // Checked before the export starts: without a real hold the write would simply succeed and the
    // test would prove nothing about waiting.
    QVERIFY2(holder.holding(), "the holding program did not start");
    // Started once the file is held, so it measures the export and not the start of the holding
    // program.
    QElapsedTimer waited;
    waited.start();
    std::optional<QString> failure;
    try {
        write_report_docx(file, ReportRecord(), EXPORTED_AT.addDays(1));
    } catch (const ReportError& error) {
        failure = error.description();
    }
    const qint64 elapsed = waited.elapsed();
    // The short hold ends while the export is still trying, so no error may come out. The long
    // hold outlasts it.
    if (replaced) {
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    } else {
        QVERIFY2(failure, "the export did not fail");
        QVERIFY2(gives_reason_then_path(*failure, file), qPrintable(*failure));
        // Not at once, and not only when the holder lets go: after the two seconds of waiting.
        QVERIFY2(elapsed >= 1500 && elapsed < 3000,
                 qPrintable(QString::number(elapsed) + u" ms"_s));
        QCOMPARE(file_bytes(file), before);
        QCOMPARE(folder_entries(dir.path()), QStringList{u"report.docx"_s});

        // Once the other program lets go, the same export goes through.
        holder.release();
        // The same content as the refused export, so the checks below serve both rows.
        write_report_docx(file, ReportRecord(), EXPORTED_AT.addDays(1));
    }
    QCOMPARE(folder_entries(dir.path()), QStringList{u"report.docx"_s});
    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    QCOMPARE(paragraphs.size(), EMPTY_TEXTS.size());
    // One day after EXPORTED_AT: the second document is in place.
    QCOMPARE(paragraphs.last().text, u"作成日時：2024-05-08 14:03"_s);
#else
    QSKIP("only Windows lets a reader deny others writing");
#endif
}

void TestDocxReport::long_path_report()
{
#ifdef Q_OS_WIN
    QTemporaryDir dir;
    // Nested folders of ordinary names, together far past MAX_PATH (260 characters).
    QString folder = dir.path();
    // Each round adds 47 characters: a slash, six of the name and forty x. The folder therefore
    // ends with at least 300, before the file name is added.
    while (folder.size() < 300)
        folder += u"/事故報告書_"_s + QString(40, u'x');
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + u"/報告書.docx"_s;

    write_report_docx(file, fixture::typical_record(), EXPORTED_AT);
    // The second export covers replacing a report at such a path, where the first covers creating
    // one.
    write_report_docx(file, ReportRecord(), EXPORTED_AT.addDays(1));
    QCOMPARE(folder_entries(folder), QStringList{u"報告書.docx"_s});
    const QList<ReadParagraph> paragraphs = paragraphs_at(file);
    QCOMPARE(paragraphs.size(), EMPTY_TEXTS.size());
    QCOMPARE(paragraphs.last().text, u"作成日時：2024-05-08 14:03"_s);
#else
    QSKIP("only Windows limits a path to MAX_PATH characters");
#endif
}

void TestDocxReport::word_processor_reads_it()
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
#ifdef Q_OS_WIN
    // The Windows build is tested under Wine, which has no word processor of its own.
    if (soffice.isEmpty())
        QSKIP("soffice is not on the path");
#endif
    if (soffice.isEmpty())
        QFAIL("soffice not found: install libreoffice-writer-nogui");
    QTemporaryDir dir;
    const QString file = dir.filePath(u"報告書.docx"_s);
    ReportRecord record = fixture::typical_record();
    // A tab, a CR LF and markup characters in one answer, to see how another program reads them.
    record.insert(u"initial_action"_s, u"バイタル確認\t異常なし\r\n看護師へ報告 <済> & 記録"_s);
    write_report_docx(file, record, EXPORTED_AT);

    const QString out = dir.filePath(u"out"_s);
    QProcess office;
    // Error output joins the normal output, so the log shown on a failure holds both.
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an office program already open.
    office.start(
        soffice,
        {u"--headless"_s,
         u"-env:UserInstallation="_s + QUrl::fromLocalFile(dir.filePath(u"profile"_s)).toString(),
         u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, out, file});
    // Four minutes, as the first start has to set up the new profile.
    QVERIFY2(office.waitForFinished(240'000), "the word processor did not finish");
    const QString log = QString::fromLocal8Bit(office.readAll());
    QCOMPARE(office.exitCode(), 0);
    // It exits 0 even when it could not load the file: only the output tells.
    QFile text(QDir(out).filePath(u"報告書.txt"_s));
    QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(log));
    QString seen = QString::fromUtf8(text.readAll());
    // The converter may put a byte order mark first, which is not part of the report's text.
    if (seen.startsWith(QChar(0xFEFF)))
        seen.remove(0, 1);

    // Breaks inside an answer are lines of their own to a reader, as each paragraph is.
    QStringList expected = TYPED_TEXTS;
    // Entry 9 is the answer changed above. Its CR LF comes back as one line break and its tab as a
    // tab.
    expected[9] = u"バイタル確認\t異常なし\n看護師へ報告 <済> & 記録"_s;
    // The text file ends its last paragraph with a line break as well, hence the one added here.
    const QString lines = expected.join(u'\n') + u'\n';
    // As lists of lines, a difference is reported by its index and not as two long texts.
    QCOMPARE(seen.split(u'\n'), lines.split(u'\n'));
}

// The tests open no window, so an application object without a user interface is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TestDocxReport)
#include "test_docx_report.moc"
