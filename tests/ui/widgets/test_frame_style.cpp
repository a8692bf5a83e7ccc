// The inputs' frames at 100, 125, 150 and 175 %, read back from the window's own pixels: each kind
// of input stands at several places and widths, as other fonts and layouts put it, and its frame
// shows on all four sides at each; a focused input's frame shows the focus colour all round. One
// screen per scale, each scaled by Qt as QT_SCALE_FACTOR scales a whole display.
#include "ui/app_setup.h"
#include "ui/form_inputs.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/time_field.h"

#include <QApplication>
#include <QDebug>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// The scales of the screens of frame_screens.json, in their order, as initMain gives them.
constexpr qreal scales[] = {1, 1.25, 1.5, 1.75};

using MakeInput = std::function<QWidget*(QWidget*)>;
using ShowsLine = std::function<bool(QRgb)>;

// Each kind of input, by name.
QList<std::pair<const char*, MakeInput>> input_kinds()
{
    return {
        {"text area", [](QWidget* parent) { return create_input(FieldKind::MultiLine, parent); }},
        {"entry", [](QWidget* parent) { return create_input(FieldKind::SingleLine, parent); }},
        {"date", [](QWidget* parent) { return create_input(FieldKind::Date, parent); }},
        {"time field", [](QWidget* parent) { return new TimeField(23, parent); }},
        {"category list",
         [](QWidget* parent) { return create_input(FieldKind::Category, parent); }},
    };
}

// What takes the focus, frame or not: the inputs and the bar's buttons.
QList<std::pair<const char*, MakeInput>> focus_kinds()
{
    auto kinds = input_kinds();
    kinds.append(
        {"button", [](QWidget* parent) { return new ActionButton(u"CSVに保存"_s, parent); }});
    return kinds;
}

// Darker than this in every channel is a frame line's pixel: the frames' greys and their
// antialiased halves, not the field's white nor the panel around it.
constexpr int line_level = 0xDC;

bool is_line(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < line_level;
}

// A pixel of the focus colour, the palette's highlight, or of its antialiased blend with the
// field's white or the frame's grey: its hue, and a good part of its saturation. The greys, the
// white and the labels' green have neither.
bool is_focus_colour(QRgb pixel, QColor highlight)
{
    const QColor seen = QColor::fromRgb(pixel);
    const int hue_apart = std::abs(seen.hsvHue() - highlight.hsvHue());
    return seen.hsvSaturation() >= highlight.hsvSaturation() / 4 &&
           std::min(hue_apart, 360 - hue_apart) <= 20;
}

// The device pixels that the raster engine gives the widget: each edge rounded.
QRect device_area(const QWidget* widget, qreal scale)
{
    const QRect logical = widget->geometry();
    return QRect(QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
                 QPoint(qRound((logical.right() + 1) * scale) - 1,
                        qRound((logical.bottom() + 1) * scale) - 1));
}

// The sides of the area (in device pixels) along which, past the corners' rounding, no frame line
// stands within `reach` pixels inside the edge; each with the number of places it is missing.
QStringList open_sides(const QImage& image, const QRect& area, int reach, int corner,
                       const ShowsLine& shows_line = is_line)
{
    struct Side
    {
        const char* name;
        QPoint start; // the edge's first pixel past the corner
        QPoint along; // one step along the edge
        QPoint inward;
        int length;
    };
    const int across = area.width() - 2 * corner;
    const int down = area.height() - 2 * corner;
    const Side sides[] = {
        {"left", area.topLeft() + QPoint(0, corner), {0, 1}, {1, 0}, down},
        {"right", area.topRight() + QPoint(0, corner), {0, 1}, {-1, 0}, down},
        {"top", area.topLeft() + QPoint(corner, 0), {1, 0}, {0, 1}, across},
        {"bottom", area.bottomLeft() + QPoint(corner, 0), {1, 0}, {0, -1}, across},
    };
    QStringList open;
    for (const Side& side : sides) {
        int missing = 0;
        for (int i = 0; i < side.length; ++i) {
            bool found = false;
            for (int depth = 0; depth < reach && !found; ++depth)
                found = shows_line(image.pixel(side.start + i * side.along + depth * side.inward));
            missing += !found;
        }
        if (missing)
            open << u"%1 (%2 of %3 px)"_s.arg(QLatin1StringView(side.name))
                        .arg(missing)
                        .arg(side.length);
    }
    return open;
}

// How many pixels within `reach` of the area's edges, corners included, are of the focus colour.
int focus_pixels(const QImage& image, const QRect& area, int reach, QColor highlight)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool near_edge = x - area.left() < reach || area.right() - x < reach ||
                                   y - area.top() < reach || area.bottom() - y < reach;
            found += near_edge && is_focus_colour(image.pixel(x, y), highlight);
        }
    }
    return found;
}

} // namespace

class TestFrameStyle : public QObject
{
    Q_OBJECT

public:
    // Read when the application starts, before any screen is made.
    static void initMain() { qputenv("QT_SCREEN_SCALE_FACTORS", "1;1.25;1.5;1.75"); }

private slots:
    void initTestCase();
    void frame_closed_wherever_it_stands_data();
    void frame_closed_wherever_it_stands();
    void focus_shows_on_frame_data();
    void focus_shows_on_frame();
};

void TestFrameStyle::initTestCase()
{
    prepare_application(*qApp);
    QCOMPARE(QGuiApplication::screens().size(), int(std::size(scales)));
}

void TestFrameStyle::frame_closed_wherever_it_stands_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<MakeInput>("make");
    for (int screen = 0; screen < int(std::size(scales)); ++screen) {
        for (const auto& [name, make] : input_kinds())
            QTest::addRow("%s at %d %%", name, int(scales[screen] * 100)) << screen << make;
    }
}

void TestFrameStyle::frame_closed_wherever_it_stands()
{
    QFETCH(int, screen);
    QFETCH(MakeInput, make);
    QScreen* target = QGuiApplication::screens().at(screen);
    QWidget window;
    window.setScreen(target);
    window.move(target->geometry().topLeft() + QPoint(20, 20));
    // Sixteen of them, a pixel apart in their places across, down and in width: every way that the
    // edges of a logical pixel fall on device pixels at these scales.
    QList<QWidget*> inputs;
    for (int place = 0; place < 4; ++place) {
        for (int width = 0; width < 4; ++width) {
            QWidget* input = make(&window);
            input->resize(std::max(input->minimumWidth(), 100) + width, input->sizeHint().height());
            const QSize size = input->size();
            const int cell = 2 * place + width / 2;
            input->move(5 + (width % 2) * (size.width() + 30) + place,
                        5 + cell * (size.height() + 12) + width);
            inputs << input;
        }
    }
    // The offscreen platform hands back as many device pixels as the window has logical ones, so
    // the window is larger than the inputs' place by the largest scale.
    const QRect taken = window.childrenRect();
    window.resize((QSize(taken.right(), taken.bottom()) + QSize(10, 10)) * std::end(scales)[-1]);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatio(), scales[screen]);
    // The window's own pixels, as its backing store holds them for the screen.
    const QImage image = target->grabWindow(window.winId()).toImage();
    const qreal scale = scales[screen];
    const int reach = qRound(3 * scale);
    const int corner = qRound(4 * scale);
    for (const QWidget* input : std::as_const(inputs)) {
        const QRect logical = input->geometry();
        const QRect area = device_area(input, scale);
        QVERIFY2(image.rect().contains(area),
                 qPrintable(u"%1 lies outside the screenshot"_s.arg(QDebug::toString(logical))));
        const QStringList open = open_sides(image, area, reach, corner);
        QVERIFY2(open.isEmpty(), qPrintable(u"at %1, open at %2"_s.arg(QDebug::toString(logical),
                                                                       open.join(u", "))));
    }
}

void TestFrameStyle::focus_shows_on_frame_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<MakeInput>("make");
    QTest::addColumn<bool>("by_tab");
    // Every scale: at a whole one Fusion draws the inputs' frames, at a fractional one the text
    // areas' and the entries' frames are ours; a button's focus frame is ours at all. A Tab key
    // marks a keyboard move, which a style may wait for before it shows the focus; a click (its
    // focus reason) does not.
    for (int screen = 0; screen < int(std::size(scales)); ++screen) {
        for (const auto& [name, make] : focus_kinds()) {
            const int percent = int(scales[screen] * 100);
            QTest::addRow("%s at %d %%, by Tab", name, percent) << screen << make << true;
            QTest::addRow("%s at %d %%, by click", name, percent) << screen << make << false;
        }
    }
}

// Unfocused, no pixel of the frame has the focus colour; focused, the frame has it all round, as
// an entry's has; once the focus has gone on, it is gone from the frame too.
void TestFrameStyle::focus_shows_on_frame()
{
    QFETCH(int, screen);
    QFETCH(MakeInput, make);
    QFETCH(bool, by_tab);
    QScreen* target = QGuiApplication::screens().at(screen);
    QWidget window;
    window.setScreen(target);
    window.move(target->geometry().topLeft() + QPoint(20, 20));
    QWidget* input = make(&window);
    // At an odd place, whose edges fall inside device pixels at 150 %.
    input->setGeometry(QRect(QPoint(11, 9), QSize(std::max(input->minimumWidth(), 100) + 1,
                                                  input->sizeHint().height())));
    // Where the focus stands at first and goes on to, below the input; the two are the window's
    // only Tab stops.
    auto* next = new QPushButton(u"次"_s, &window);
    next->move(11, input->geometry().bottom() + 20);
    next->setFocus();
    const QRect taken = window.childrenRect();
    window.resize((QSize(taken.right(), taken.bottom()) + QSize(10, 10)) * std::end(scales)[-1]);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto move_focus = [&](QWidget* to) {
        if (by_tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            to->setFocus(Qt::MouseFocusReason);
    };
    const qreal scale = scales[screen];
    const QRect area = device_area(input, scale);
    const int reach = qRound(3 * scale);
    const int corner = qRound(4 * scale);
    const QColor highlight = input->palette().color(QPalette::Highlight);
    const auto image = [&] { return target->grabWindow(window.winId()).toImage(); };
    const auto shows_focus = [&](QRgb pixel) { return is_focus_colour(pixel, highlight); };

    QVERIFY(next->hasFocus());
    QCOMPARE(focus_pixels(image(), area, reach, highlight), 0);
    move_focus(input);
    QVERIFY(input->hasFocus());
    QStringList open;
    QTRY_VERIFY2((open = open_sides(image(), area, reach, corner, shows_focus)).isEmpty(),
                 qPrintable(u"focused, no focus colour at "_s + open.join(u", ")));
    move_focus(next);
    QVERIFY(next->hasFocus());
    QTRY_COMPARE(focus_pixels(image(), area, reach, highlight), 0);
}

QTEST_MAIN(TestFrameStyle)
#include "test_frame_style.moc"
