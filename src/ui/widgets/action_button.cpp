#include "ui/widgets/action_button.h"

#include "ui/look.h"
#include "ui/widgets/frame_style.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{

// Room around the text: 6 px above and below, 14 px at each side.
constexpr QMargins padding(14, 6, 14, 6);

} // namespace

// Painted here rather than by a style sheet: the style sheet machinery alone cost 0.3 MiB before
// the first frame. What it drew is drawn the same way: a flat colour and the style's own label.
// Focused, by a key or a click, it shows the inputs' focus frame along its edge (inside the edge
// that a contrast theme gives it), not the style's faint one around the text.
ActionButton::ActionButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Repainted as the pointer comes and goes, for its lighter colour.
    setAttribute(Qt::WA_Hover);
}

QSize ActionButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    return text.grownBy(padding);
}

void ActionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool under_pointer = option.state & QStyle::State_MouseOver;
    if (following_system_colours()) {
        // As a contrast theme draws a button: its own face and text, its highlight under the
        // pointer, and an edge in the text's colour.
        const QPalette& colours = palette();
        painter.fillRect(rect(),
                         colours.color(under_pointer ? QPalette::Highlight : QPalette::Button));
        const QColor text =
            colours.color(under_pointer ? QPalette::HighlightedText : QPalette::ButtonText);
        painter.setPen(text);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        option.palette.setColor(QPalette::ButtonText, text);
    } else {
        painter.fillRect(rect(), QColor(under_pointer ? calm_green : calm_green_dark));
        option.palette.setColor(QPalette::ButtonText, Qt::black);
    }
    option.rect = rect().marginsRemoved(padding);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
        const int edge = following_system_colours() ? 1 : 0;
        draw_focus_frame(&painter, rect().adjusted(edge, edge, -edge, -edge), palette());
    }
}

// Enter and the keypad's Enter press a focused button, as Space does and as on every Windows
// program; a plain widget's button takes Space alone.
void ActionButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
