// What the form's inputs take of the text that is typed, pasted or dropped into them, so that each
// shows exactly what gathering will read.
#pragma once

#include <QString>
#include <QStringView>

// The text without the control characters that no input shows (C0 but tab and the line breaks,
// DEL, and C1 but U+0085); in a one-line input, each line break (CR LF counts as one; CR, LF,
// U+0085, U+2028, U+2029, VT, FF) also becomes one space. `cursor`, a position in the text, is
// moved along with what stands before it.
QString taken_text(QStringView text, bool one_line, int* cursor = nullptr);
