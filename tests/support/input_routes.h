// Text as it reaches an input in the program: an input method's commit, keys, a paste.
#pragma once

#include <QString>

class QWidget;

// An input method's commit string, sent to the focused input: the widget itself, as a real input
// method sends it, or (`to_inner_edit`) the line edit inside a spin box, as some platforms do.
void commit_text(QWidget* input, const QString& text, bool to_inner_edit = true);
// A composition in progress: preedit text, committing nothing.
void compose_text(QWidget* input, const QString& preedit);
// Text pasted from another program, through the clipboard and the paste key.
void paste_text(QWidget* input, const QString& text);
// Keys as a keyboard or an input method's direct mode sends them: each with its text.
void press_keys(QWidget* target, const QString& keys);
