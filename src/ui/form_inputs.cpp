#include "ui/form_inputs.h"

#include "report/gathering_rules.h"
#include "ui/look.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/input_text.h"
#include "ui/widgets/refusal_sign.h"
#include "ui/widgets/time_field.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <QtMath>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

constexpr int text_area_lines = 4;
// The text areas' natural width, which with the labels sets the width of the whole form.
constexpr int text_area_characters = 56;

// A text area takes its lines as they come, but no control character that it would not show.
// Keys never insert one; a paste, a drop or an input method's commit might.
class TextArea : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return QPlainTextEdit::insertFromMimeData(source);
        QMimeData taken;
        taken.setText(taken_text(source->text(), false));
        QPlainTextEdit::insertFromMimeData(&taken);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        const QString commit = taken_text(event->commitString(), false);
        if (commit == event->commitString())
            return QPlainTextEdit::inputMethodEvent(event);
        QInputMethodEvent taken(event->preeditString(), event->attributes());
        taken.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&taken);
    }
};

// A one-line entry shows a line break as a space and hides other control characters, so it takes
// each break as the space it shows and leaves the rest out, whichever way the text arrives.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        input = taken_text(input, true, &pos);
        return Acceptable;
    }
};

QWidget* create_text_area(QWidget* parent)
{
    auto* area = new TextArea(parent);
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on through the form, as in every other input.
    area->setTabChangesFocus(true);
    const QFontMetrics metrics = area->fontMetrics();
    const int margins = 2 * (area->frameWidth() + int(area->document()->documentMargin()));
    area->setFixedHeight(text_area_lines * metrics.lineSpacing() + margins);
    area->setMinimumWidth(text_area_characters * metrics.horizontalAdvance(u'0'));
    return area;
}

// Its row gives it its width, so its hint need not measure the seventeen names, which would load
// their glyphs before the first frame; its height is the one QComboBox gives a text of this font.
// The list still opens as wide as the longest name. (A size policy that skips the names would also
// build the popup at once.)
class CategoryList : public QComboBox
{
public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override
    {
        ensurePolished();
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QSize text(0, std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }

    QSize minimumSizeHint() const override { return sizeHint(); }
};

QWidget* create_category_list(QWidget* parent)
{
    auto* list = new CategoryList(parent);
    for (QStringView category : CATEGORIES)
        list->addItem(category.toString());
    list->setCurrentIndex(-1);
    apply_field_look(list);
    return list;
}

QWidget* create_entry(QWidget* parent)
{
    auto* entry = new QLineEdit(parent);
    // The files have no limit, so a long pasted answer must not be cut at QLineEdit's 32,767.
    entry->setMaxLength(std::numeric_limits<int>::max());
    entry->setValidator(new OneLineValidator(entry));
    apply_field_look(entry);
    return entry;
}

// The text as typed. toPlainText() would also turn no-break spaces into plain ones; only the
// separators that Enter and Shift+Enter put between lines become line feeds.
QString text_area_text(const QPlainTextEdit* area)
{
    QString text = area->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

} // namespace

QWidget* create_input(FieldKind kind, QWidget* parent)
{
    switch (kind) {
    case FieldKind::Date:
        return new DatePicker(parent);
    case FieldKind::Category:
        return create_category_list(parent);
    case FieldKind::MultiLine:
        return create_text_area(parent);
    case FieldKind::SingleLine:
    case FieldKind::Time:
        break;
    }
    return create_entry(parent);
}

QString raw_value(const FormInput& input)
{
    switch (input.kind) {
    case FieldKind::Date:
        // Always the calendar date, never the shown text.
        return format_report_date(static_cast<QDateEdit*>(input.widget)->date());
    case FieldKind::Time:
        return static_cast<TimeField*>(input.widget)->typed_text();
    case FieldKind::Category:
        return static_cast<QComboBox*>(input.widget)->currentText();
    case FieldKind::MultiLine:
        return text_area_text(static_cast<QPlainTextEdit*>(input.widget));
    case FieldKind::SingleLine:
        break;
    }
    return static_cast<QLineEdit*>(input.widget)->text();
}

void finish_input(const FormInput& input)
{
    if (input.kind == FieldKind::Date)
        static_cast<DatePicker*>(input.widget)->finish_typing();
}

void reset_input(const FormInput& input)
{
    // Whether or not the value changes, the last report's reason is not the next one's.
    clear_refusal(input.widget);
    switch (input.kind) {
    case FieldKind::Date:
        static_cast<QDateEdit*>(input.widget)->setDate(QDate::currentDate());
        return;
    case FieldKind::Time:
        static_cast<TimeField*>(input.widget)->set_text(u"00"_s);
        return;
    case FieldKind::Category:
        static_cast<QComboBox*>(input.widget)->setCurrentIndex(-1);
        return;
    case FieldKind::MultiLine:
        static_cast<QPlainTextEdit*>(input.widget)->clear();
        return;
    case FieldKind::SingleLine:
        static_cast<QLineEdit*>(input.widget)->clear();
        return;
    }
}
