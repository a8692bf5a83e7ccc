// How an input says that it did not take what was typed, pasted or committed, so that neither a
// member of staff with the sound off nor one with a screen reader misses it: the beep, a balloon
// beside the input, an announcement to assistive technology, and the input's description, which a
// screen reader's "where am I" reads until the input takes a value or is reset.
#pragma once

#include <QString>

class QWidget;

enum class Heard
{
    // Announced at once: the focus stays where it is, so nothing else would say it.
    Announced,
    // The focus is about to move to the input, and a screen reader reads its description there.
    ByFocus,
    // The same reason, announced a moment ago for the key before.
    Already,
};

void show_refusal(QWidget* input, const QString& reason, Heard heard = Heard::Announced);
// A change the input made of itself, beyond what was typed (a day moved to a shorter month's
// last): seen and heard as a refusal is, without the beep, since nothing was refused.
void show_notice(QWidget* input, const QString& notice);
// The input took a value, or was reset: no reason is left on it, and its balloon closes.
void clear_refusal(QWidget* input);
