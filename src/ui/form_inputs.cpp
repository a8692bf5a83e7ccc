#include "ui/form_inputs.h"

#include "report/gathering_rules.h"
#include "ui/look.h"
#include "ui/time_field.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{

constexpr int text_area_lines = 4;
// The text areas' natural width, which with the labels sets the width of the whole form.
constexpr int text_area_characters = 56;

QWidget* create_text_area(QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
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

QWidget* create_category_list(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (QStringView category : CATEGORIES)
        list->addItem(category.toString());
    list->setCurrentIndex(-1);
    apply_field_look(list);
    return list;
}

// Tab leaves the picker for the next input instead of walking its year, month and day.
class DatePicker : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QWidget* create_date_picker(QWidget* parent)
{
    auto* picker = new DatePicker(QDate::currentDate(), parent);
    picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    picker->setCalendarPopup(true);
    return picker;
}

QWidget* create_entry(QWidget* parent)
{
    auto* entry = new QLineEdit(parent);
    // The files have no limit, so a long pasted answer must not be cut at QLineEdit's 32,767.
    entry->setMaxLength(std::numeric_limits<int>::max());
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
        return create_date_picker(parent);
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

void reset_input(const FormInput& input)
{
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
