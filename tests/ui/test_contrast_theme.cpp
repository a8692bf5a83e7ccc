// With a contrast theme on, the window is drawn in the system's colours: no green of the program's
// own on the window, the labels, the entries or the buttons, under the pointer too, and the text in
// the theme's text colour. On Windows the theme's colours are given to the system first, so they
// are seen to come from it.
#include "contrast_colours.h"
#include "ui/app_setup.h"
#include "ui/look.h"
#include "ui/report_app.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestContrastTheme : public QObject
{
    Q_OBJECT

public:
    explicit TestContrastTheme(std::optional<ThemeColours> theme) : m_theme(theme) {}

private slots:
    void initTestCase();
    void no_colour_of_the_program_own();
    void buttons_in_the_theme_colours();

private:
    QColor pixel(const QWidget* widget, QPoint inside) const
    {
        return m_window->grab().toImage().pixelColor(widget->mapTo(m_window.get(), inside));
    }

    std::optional<ThemeColours> m_theme;
    std::unique_ptr<ReportApp> m_window;
};

void TestContrastTheme::initTestCase()
{
    prepare_application(*qApp);
    // As the program starts where the system says a contrast theme is on.
    follow_system_colours(true);
    if (m_theme) {
        QCOMPARE(QApplication::palette().color(QPalette::Window), m_theme->window);
        QCOMPARE(QApplication::palette().color(QPalette::Base), m_theme->field);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), m_theme->text);
    }
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestContrastTheme::no_colour_of_the_program_own()
{
    const QPalette& system = QApplication::palette();
    const QImage image = m_window->grab().toImage();
    for (QStringView green : {bg_green, calm_green_dark, calm_green}) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(green))
                    QFAIL(qPrintable(u"%1 at %2,%3"_s.arg(green).arg(x).arg(y)));
            }
        }
    }
    auto* label = m_window->findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(pixel(label, QPoint(1, 1)), system.color(QPalette::Window));
    // Some of the label's pixels are its text, in the theme's text colour.
    const QImage drawn = label->grab().toImage();
    bool text_seen = false;
    for (int y = 0; y < drawn.height() && !text_seen; ++y) {
        for (int x = 0; x < drawn.width() && !text_seen; ++x)
            text_seen = drawn.pixelColor(x, y) == system.color(QPalette::WindowText);
    }
    QVERIFY(text_seen);
    auto* entry = m_window->findChild<QLineEdit*>(u"resident_name"_s);
    QVERIFY(entry);
    QCOMPARE(pixel(entry, entry->rect().center()), system.color(QPalette::Base));
}

void TestContrastTheme::buttons_in_the_theme_colours()
{
    const QPalette& system = QApplication::palette();
    auto* clear = m_window->findChild<QPushButton*>(u"クリア"_s);
    QCOMPARE(pixel(clear, QPoint(3, 3)), system.color(QPalette::Button));
    QCOMPARE(pixel(clear, QPoint(0, 0)), system.color(QPalette::ButtonText));
    QTest::mouseMove(clear, clear->rect().center());
    QTRY_VERIFY(clear->underMouse());
    QCOMPARE(pixel(clear, QPoint(3, 3)), system.color(QPalette::Highlight));
    QTest::mouseMove(m_window.get(), QPoint(2, 2));
    QTRY_VERIFY(!clear->underMouse());
    if (m_theme)
        QCOMPARE(system.color(QPalette::Highlight), m_theme->highlight);
}

int main(int argc, char* argv[])
{
    // Before the application exists, so that Qt reads the theme as it starts.
    const ContrastColours colours;
    QApplication app(argc, argv);
    TestContrastTheme test(colours.set());
    return QTest::qExec(&test, argc, argv);
}

#include "test_contrast_theme.moc"
