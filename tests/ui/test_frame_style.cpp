// The inputs' frames at 100, 125, 150 and 175 %, read back from the window's own pixels: each kind
// of input stands at several places and widths, as other fonts and layouts put it, and its frame
// shows on all four sides at each. One screen per scale, each scaled by Qt as QT_SCALE_FACTOR
// scales a whole display.
#include "ui/app_setup.h"
#include "ui/form_inputs.h"
#include "ui/time_field.h"

#include <QApplication>
#include <QDebug>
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

// Darker than this in every channel is a frame line's pixel: the frames' greys and their
// antialiased halves, not the field's white nor the panel around it.
constexpr int line_level = 0xDC;

bool is_line(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < line_level;
}

// The sides of the area (in device pixels) along which, past the corners' rounding, no frame line
// stands within `reach` pixels inside the edge; each with the number of places it is missing.
QStringList open_sides(const QImage& image, const QRect& area, int reach, int corner)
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
                found = is_line(image.pixel(side.start + i * side.along + depth * side.inward));
            missing += !found;
        }
        if (missing)
            open << u"%1 (%2 of %3 px)"_s.arg(QLatin1StringView(side.name))
                        .arg(missing)
                        .arg(side.length);
    }
    return open;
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
    const std::pair<const char*, MakeInput> kinds[] = {
        {"text area", [](QWidget* parent) { return create_input(FieldKind::MultiLine, parent); }},
        {"entry", [](QWidget* parent) { return create_input(FieldKind::SingleLine, parent); }},
        {"date", [](QWidget* parent) { return create_input(FieldKind::Date, parent); }},
        {"time field", [](QWidget* parent) { return new TimeField(23, parent); }},
        {"category list",
         [](QWidget* parent) { return create_input(FieldKind::Category, parent); }},
    };
    for (int screen = 0; screen < int(std::size(scales)); ++screen) {
        for (const auto& [name, make] : kinds)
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
        // The device pixels that the raster engine gives the widget: each edge rounded.
        const QRect area(QPoint(qRound(logical.left() * scale), qRound(logical.top() * scale)),
                         QPoint(qRound((logical.right() + 1) * scale) - 1,
                                qRound((logical.bottom() + 1) * scale) - 1));
        QVERIFY2(image.rect().contains(area),
                 qPrintable(u"%1 lies outside the screenshot"_s.arg(QDebug::toString(logical))));
        const QStringList open = open_sides(image, area, reach, corner);
        QVERIFY2(open.isEmpty(), qPrintable(u"at %1, open at %2"_s.arg(QDebug::toString(logical),
                                                                       open.join(u", "))));
    }
}

QTEST_MAIN(TestFrameStyle)
#include "test_frame_style.moc"
