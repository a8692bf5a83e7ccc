#include "ui/frame_style.h"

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

FrameStyle::FrameStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

void FrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // On the widget itself only: Fusion draws a spin box or a drop-down (the date too) into a
    // pixmap of its own, which is then scaled onto the widget, so its pixels are not the screen's.
    if (frame && widget && painter->device() == widget && at_fractional_scale(painter)) {
        if (is_embedded_field(element, *frame, widget))
            return;
        if (is_input_frame(element, *frame, widget)) {
            draw_on_device_pixels(painter, frame->rect, [&](const QRect& area) {
                QStyleOptionFrame on_pixels = *frame;
                on_pixels.rect = area;
                QProxyStyle::drawPrimitive(element, &on_pixels, painter, widget);
            });
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
