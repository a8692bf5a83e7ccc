// The inputs of the form, one kind of widget per field kind: made, read raw and reset alike.
#pragma once

#include "report/field_catalogue.h"

#include <QString>

class QWidget;

struct FormInput
{
    FieldKind kind;
    QWidget* widget;
};

// The input widget for a field of this kind (not Time, whose two fields the form makes itself).
QWidget* create_input(FieldKind kind, QWidget* parent);

// What the input holds, before any gathering rule: texts untrimmed, the date as yyyy-MM-dd.
QString raw_value(const FormInput& input);

// What is being typed into the input ends, so that it holds what it shows (the date's half-typed
// part becomes whole or is refused).
void finish_input(const FormInput& input);

// Back to the state of a new report: texts empty, no category, today's date, time fields "00".
void reset_input(const FormInput& input);
