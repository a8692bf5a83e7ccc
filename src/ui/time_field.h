// An hour or minute field: free text that arrows step within a range, shown as two digits.
#pragma once

#include <QAbstractSpinBox>

class TimeField : public QAbstractSpinBox
{
    Q_OBJECT

public:
    TimeField(int maximum, QWidget* parent = nullptr);

    void set_text(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The text as a number, or -1 when it is none the arrows can step from.
    int current_value() const;

    int m_maximum;
};
