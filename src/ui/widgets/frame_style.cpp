#include "ui/widgets/frame_style.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

// Whether the painter maps a logical pixel to a fractional number of device pixels.
bool at_fractional_scale(const QPainter* painter)
{
    const QTransform& device = painter->deviceTransform();
    const qreal scale = device.m11();
    return device.type() <= QTransform::TxScale && device.m22() == scale &&
           scale != std::floor(scale);
}

// Paints `draw` with the painter on device pixels, given the area that the rect covers there. Its
// edges are rounded as the raster engine rounds a widget's region, so the area is exactly the one
// the widget owns: a one-pixel line along its edge lies on the outermost device pixels, which are
// the widget's own and no child's.
template <typename Draw> void draw_on_device_pixels(QPainter* painter, const QRect& rect, Draw draw)
{
    const QTransform device = painter->deviceTransform();
    const QPoint top_left = device.map(QPointF(rect.topLeft())).toPoint();
    const QPoint end =
        device.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height())).toPoint();
    painter->save();
    // A 256th of a pixel to the right and down: composed with the inverse of a scale such as
    // 1.75, the transform puts a pixel's edge a rounding error short of it, and an aliased line
    // there would fall on the pixel before, outside the widget.
    constexpr qreal bias = 1.0 / 256;
    const QTransform on_pixels =
        QTransform::fromTranslate(top_left.x() + bias, top_left.y() + bias);
    // The world transform that, followed by the rest of the painter's own, comes to `on_pixels`.
    painter->setWorldTransform(on_pixels * device.inverted() * painter->worldTransform());
    draw(QRect(QPoint(0, 0), QSize(end.x() - top_left.x(), end.y() - top_left.y())));
    painter->restore();
}

// The frame of a text area or an entry.
bool is_input_frame(QStyle::PrimitiveElement element, const QStyleOptionFrame& frame,
                    const QWidget* widget)
{
    switch (element) {
    case QStyle::PE_Frame:
        // A drop-down's list draws a menu's panel here instead.
        return !widget->inherits("QComboBoxPrivateContainer");
    case QStyle::PE_FrameLineEdit:
        return true;
    case QStyle::PE_PanelLineEdit:
        return frame.lineWidth > 0;
    default:
        return false;
    }
}

// The outline that Fusion draws around a focused entry: the highlight, darkened and kept from
// getting light.
QColor focus_outline(const QPalette& palette)
{
    QColor outline = palette.color(QPalette::Highlight).darker(125);
    if (outline.value() > 160)
        outline.setHsl(outline.hue(), outline.saturation(), 160);
    return outline;
}

// A text area's frame in the focus colour: one line on the outermost pixels of `rect`, the same
// square frame as unfocused, so only its colour changes.
void draw_focused_text_area_frame(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // One logical pixel wide, as Fusion draws the frame unfocused.
    painter->setPen(QPen(focus_outline(palette), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The field of the entry inside a spin box (the time fields, the date) or an editable drop-down:
// it has no frame, and its parent has painted the same field around and beneath it, with the line
// between the field and the arrows right beside it. The entry's area, rounded out to device
// pixels, takes that line's pixels, so at a fractional scale the entry leaves its field to the
// parent instead of painting over the line.
bool is_embedded_field(QStyle::PrimitiveElement element, const QStyleOptionFrame& frame,
                       const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return element == QStyle::PE_PanelLineEdit && frame.lineWidth == 0 &&
           (qobject_cast<const QAbstractSpinBox*>(parent) ||
            qobject_cast<const QComboBox*>(parent));
}

} // namespace

void draw_focus_frame(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    if (!at_fractional_scale(painter))
        return draw_focused_text_area_frame(painter, rect, palette);
    draw_on_device_pixels(painter, rect, [&](const QRect& area) {
        draw_focused_text_area_frame(painter, area, palette);
    });
}

FrameStyle::FrameStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

void FrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // A text area's frame is Fusion's plain one, which has no focused look of its own.
    const bool focused_text_area = element == PE_Frame && frame && widget &&
                                   (frame->state & State_HasFocus) &&
                                   is_input_frame(element, *frame, widget);
    const auto draw = [&](const QStyleOptionFrame& on) {
        if (focused_text_area)
            draw_focused_text_area_frame(painter, on.rect, on.palette);
        else
            QProxyStyle::drawPrimitive(element, &on, painter, widget);
    };
    // On the widget itself only: Fusion draws a spin box or a drop-down (the date too) into a
    // pixmap of its own, which is then scaled onto the widget, so its pixels are not the screen's.
    if (frame && widget && painter->device() == widget && at_fractional_scale(painter)) {
        if (is_embedded_field(element, *frame, widget))
            return;
        if (is_input_frame(element, *frame, widget)) {
            draw_on_device_pixels(painter, frame->rect, [&](const QRect& area) {
                QStyleOptionFrame on_pixels = *frame;
                on_pixels.rect = area;
                draw(on_pixels);
            });
            return;
        }
    }
    if (focused_text_area)
        draw(*frame);
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    // Fusion outlines a focused drop-down in the focus colour only while the window marks a
    // keyboard move; focused by a click, it would look as if it were not.
    if (control == CC_ComboBox && (option->state & State_HasFocus)) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QStyleOptionComboBox marked = *combo;
            marked.state |= State_KeyboardFocusChange;
            return QProxyStyle::drawComplexControl(control, &marked, painter, widget);
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}
