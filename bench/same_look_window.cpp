#include "same_look_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringList>
#include <QStyleHints>
#include <QTime>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace
{

// These mirror the app's window: its title, the field labels and kinds in the form's order, the
// categories, the hint, the credit line, the buttons and the colours.
enum class Kind
{
    Date,
    Time,
    Category,
    Entry,
    TextArea,
};

struct Row
{
    QStringView label;
    Kind kind;
};

constexpr Row rows[] = {
    {u"発生日（YYYY-MM-DD）", Kind::Date},
    {u"発生時刻（HH:MM）", Kind::Time},
    {u"利用者氏名", Kind::Entry},
    {u"場所", Kind::Entry},
    {u"発見者／当事者", Kind::Entry},
    {u"事故種別（転倒・誤嚥・誤薬など）", Kind::Category},
    {u"重症度（軽微・中等度・重度）", Kind::Entry},
    {u"発生状況（時系列で簡潔に）", Kind::TextArea},
    {u"初期対応", Kind::TextArea},
    {u"家族連絡（要・済）", Kind::Entry},
    {u"医療連携（要・済）", Kind::Entry},
    {u"原因分析：本人要因", Kind::TextArea},
    {u"原因分析：職員要因", Kind::TextArea},
    {u"原因分析：環境要因", Kind::TextArea},
    {u"原因分析：制度・手順要因", Kind::TextArea},
    {u"再発防止策", Kind::TextArea},
};

const QStringList categories{
    u"転倒"_s,       u"転落"_s,         u"誤嚥"_s,     u"誤薬"_s,     u"服薬忘れ"_s, u"異食"_s,
    u"窒息"_s,       u"外傷"_s,         u"骨折"_s,     u"熱傷"_s,     u"感染"_s,     u"徘徊"_s,
    u"暴言・暴力"_s, u"機器トラブル"_s, u"食事関連"_s, u"排泄関連"_s, u"その他"_s,
};

const QColor green(0xE8, 0xF5, 0xE9);

QLabel* make_label(const QString& text, QWidget* parent, QColor colour = Qt::black)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, green);
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    return label;
}

// The form and the bar lie in the style's grey over the window's green.
void fill_grey(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void make_white(QWidget* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    field->setPalette(palette);
}

// As wide as its largest number and with no leading zero, unlike the app's time fields: the one
// place where the two windows differ in pixels.
QSpinBox* make_time_part(int maximum, int value, QWidget* parent)
{
    auto* part = new QSpinBox(parent);
    part->setRange(0, maximum);
    part->setValue(value);
    return part;
}

QWidget* make_input(Kind kind, QWidget* parent)
{
    switch (kind) {
    case Kind::Date: {
        auto* date = new QDateEdit(QDate::currentDate(), parent);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
        date->setCalendarPopup(true);
        return date;
    }
    case Kind::Category: {
        auto* list = new QComboBox(parent);
        list->addItems(categories);
        list->setCurrentIndex(-1);
        make_white(list);
        return list;
    }
    case Kind::TextArea: {
        auto* area = new QPlainTextEdit(parent);
        const QFontMetrics metrics = area->fontMetrics();
        const int margins = 2 * (area->frameWidth() + int(area->document()->documentMargin()));
        area->setFixedHeight(4 * metrics.lineSpacing() + margins);
        area->setMinimumWidth(56 * metrics.horizontalAdvance(u'0'));
        return area;
    }
    case Kind::Entry:
    case Kind::Time:
        break;
    }
    auto* entry = new QLineEdit(parent);
    make_white(entry);
    return entry;
}

QWidget* build_form(QWidget* window)
{
    auto* view = new QScrollArea(window);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fill_grey(view);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int label_width = 28 * window->fontMetrics().horizontalAdvance(u'0');
    for (const Row& row : rows) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(0);
        QLabel* label = make_label(row.label.toString(), content);
        label->setFixedWidth(label_width);
        label->setWordWrap(true);
        line->addWidget(label, 0, Qt::AlignVCenter);
        if (row.kind == Kind::Time) {
            const QTime now = QTime::currentTime();
            line->addWidget(make_time_part(23, now.hour(), content), 0, Qt::AlignVCenter);
            line->addWidget(make_label(u":"_s, content), 0, Qt::AlignVCenter);
            line->addWidget(make_time_part(59, now.minute(), content), 0, Qt::AlignVCenter);
            line->addStretch(1);
        } else {
            line->addWidget(make_input(row.kind, content), 1);
        }
        layout->addLayout(line);
    }

    auto* hint = new QVBoxLayout;
    hint->setContentsMargins(0, 8, 0, 8);
    hint->addWidget(
        make_label(u"事実を優先して入力してください。文章整形は出力後でも構いません。"_s, content),
        0, Qt::AlignLeft);
    layout->addLayout(hint);

    auto* credit_box = new QVBoxLayout;
    credit_box->setContentsMargins(0, 20, 0, 0);
    QLabel* credit =
        make_label(u"Komorebi Memo — accident reports, written while the facts are fresh"_s,
                   content, QColor(0xBE, 0xBE, 0xBE));
    QFont credit_font(u"Arial"_s, 9);
    credit_font.setItalic(true);
    credit->setFont(credit_font);
    credit_box->addWidget(credit, 0, Qt::AlignRight);
    layout->addLayout(credit_box);

    view->setWidget(content);
    return view;
}

QWidget* build_bar(QWidget* window)
{
    auto* bar = new QWidget(window);
    fill_grey(bar);
    bar->setStyleSheet(u"QPushButton { background-color: #81C784; color: black; border: none;"
                       " padding: 6px 14px; }"
                       " QPushButton:hover { background-color: #A5D6A7; color: black; }"_s);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(new QPushButton(u"CSVに保存"_s, bar));
    layout->addWidget(new QPushButton(u"Word報告書出力"_s, bar));
    layout->addStretch(1);
    layout->addWidget(new QPushButton(u"クリア"_s, bar));
    return bar;
}

} // namespace

void prepare_same_look(QApplication& app)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
#endif
    QApplication::setStyle(u"Fusion"_s);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
#ifndef Q_OS_WIN
    QFont font = QApplication::font();
    font.setFamilies({u"Noto Sans CJK JP"_s});
    QApplication::setFont(font);
#endif
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

std::unique_ptr<QWidget> build_same_look_window()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(u"事故報告書作成アプリ　こもれびメモ"_s);
    window->resize(800, 720);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, green);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // Nothing is focused at start, as in the app.
    window->setFocusPolicy(Qt::ClickFocus);
    window->setFocus();

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(24);
    layout->addWidget(build_form(window.get()), 1);
    layout->addWidget(build_bar(window.get()));
    return window;
}
