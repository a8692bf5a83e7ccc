#include "ui/widgets/time_field.h"

#include "report/gathering_rules.h"
#include "ui/widgets/input_text.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <limits>

namespace
{
constexpr int width_in_characters = 5;
}

TimeField::TimeField(int maximum, QWidget* parent) : QAbstractSpinBox(parent), m_maximum(maximum)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A pasted text is judged whole, never cut at the line edit's default 32,767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

void TimeField::set_text(const QString& text)
{
    lineEdit()->setText(text);
}

QString TimeField::typed_text() const
{
    return lineEdit()->text();
}

void TimeField::set_number(int number)
{
    set_text(QString::number(number).rightJustified(2, u'0'));
}

std::optional<int> TimeField::current_value() const
{
    return read_time_number(typed_text());
}

void TimeField::stepBy(int steps)
{
    // Text that is not a number steps as if it were zero. An arrow never moves a value the other
    // way: above the range Up holds and Down comes into it, below it the reverse.
    const std::optional<int> read = current_value();
    const int value = read.value_or(0);
    if (read && ((steps > 0 && value >= m_maximum) || (steps < 0 && value <= 0)))
        return;
    set_number(int(std::clamp<qint64>(qint64(value) + steps, 0, m_maximum)));
}

QAbstractSpinBox::StepEnabled TimeField::stepEnabled() const
{
    const std::optional<int> value = current_value();
    if (!value)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (*value < m_maximum)
        enabled |= StepUpEnabled;
    if (*value > 0)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TimeField::validate(QString& input, int& pos) const
{
    // Anything may be typed: the text is judged only when the report is gathered. Like every
    // one-line entry it shows what it holds: a line break as a space, no hidden control character.
    input = taken_text(input, true, &pos);
    return QValidator::Acceptable;
}

QSize TimeField::sizeHint() const
{
    ensurePolished();
    const int text_width = width_in_characters * fontMetrics().horizontalAdvance(u'0');
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize text_size(text_width + 2, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text_size, this);
}

QSize TimeField::minimumSizeHint() const
{
    return sizeHint();
}
