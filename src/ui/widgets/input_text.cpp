#include "ui/widgets/input_text.h"

namespace
{

bool is_line_break(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool is_hidden_control(char32_t c)
{
    return (c < 0x20 && c != u'\t' && !is_line_break(c)) || c == 0x7F ||
           (c >= 0x80 && c <= 0x9F && c != 0x85);
}

} // namespace

QString taken_text(QStringView text, bool one_line, int* cursor)
{
    QString taken;
    taken.reserve(text.size());
    const qsizetype old_cursor = cursor ? *cursor : 0;
    qsizetype new_cursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i <= old_cursor)
            new_cursor = taken.size();
        if (is_hidden_control(c.unicode()))
            continue;
        if (one_line && is_line_break(c.unicode())) {
            // CR LF is one break: its LF goes with the CR.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            taken += u' ';
        } else {
            taken += c;
        }
    }
    if (cursor)
        *cursor = int(old_cursor >= text.size() ? taken.size() : new_cursor);
    return taken;
}
