// The program's style: Fusion, with the inputs' frames drawn on whole device pixels.
#pragma once

#include <QProxyStyle>

// At a fractional scale (125 %, 150 %, 175 %) Fusion strokes a frame's one-pixel lines centred on
// the logical edge, so part of a line falls on device pixels that belong to the logical pixel
// inside it; where a child widget owns those (a text area's viewport, a date's entry), the child
// paints over them and that side of the frame is gone. Here the frames of text areas and entries
// are drawn with the painter on device pixels instead, each line on the outermost pixels of the
// widget's own area, and the entry inside a spin box or a date leaves the line beside it to the
// input around it. At a whole scale (100 %, 200 %) Fusion draws everything itself.
//
// A focused input's frame takes the focus colour, as Fusion gives an entry's and a spin box's at
// once: here also a text area's, which Fusion leaves grey, and a drop-down's after a click, which
// Fusion marks only after a key moved the focus.
class QPainter;
class QPalette;
class QRect;

// The focus frame that a focused input's frame shows, around `rect`: one line in the focus colour,
// on whole device pixels at any scale. A button shows it too, so the one that Enter would press is
// as plain to see as the input being typed into.
void draw_focus_frame(QPainter* painter, const QRect& rect, const QPalette& palette);

class FrameStyle : public QProxyStyle
{
public:
    FrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};
