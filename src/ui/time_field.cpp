#include "ui/time_field.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace
{
constexpr int width_in_characters = 5;
}

TimeField::TimeField(int maximum, QWidget* parent) : QAbstractSpinBox(parent), m_maximum(maximum)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimeField::set_text(const QString& text)
{
    lineEdit()->setText(text);
}

int TimeField::current_value() const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

void TimeField::stepBy(int steps)
{
    // Text that is not a number steps as if it were zero; the ends hold, no wrap-around.
    const int value = std::clamp(std::max(current_value(), 0) + steps, 0, m_maximum);
    set_text(QString::number(value).rightJustified(2, u'0'));
}

QAbstractSpinBox::StepEnabled TimeField::stepEnabled() const
{
    const int value = current_value();
    if (value < 0 || value > m_maximum)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value < m_maximum)
        enabled |= StepUpEnabled;
    if (value > 0)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TimeField::validate(QString&, int&) const
{
    // Anything may be typed: the text is judged only when the report is gathered.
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
