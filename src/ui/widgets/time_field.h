// An hour or minute field: free text that arrows step within a range, shown as two digits.
#pragma once

#include <QAbstractSpinBox>

#include <optional>

class TimeField : public QAbstractSpinBox
{
    Q_OBJECT

public:
    TimeField(int maximum, QWidget* parent = nullptr);

    void set_text(const QString& text);
    // The text as typed. text() is the shown text, which Qt may change for display.
    QString typed_text() const;
    // Shows the number as the arrows leave it: two digits at least.
    void set_number(int number);
    int maximum() const { return m_maximum; }
    // The line edit that holds the text, for the accessible interface to read and follow.
    QLineEdit* editor() const { return lineEdit(); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The number the text holds as a report reads it, or nothing.
    std::optional<int> current_value() const;

    int m_maximum;
};
