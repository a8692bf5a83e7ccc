// A contrast theme switched on while the program is open, and off again: the window follows each
// switch at once, without a restart. On Windows the theme's colours are given to the system, which
// tells every window; elsewhere a new application palette stands in for the system's.
#include "contrast_colours.h"
#include "ui/app_setup.h"
#include "ui/look.h"
#include "ui/report_app.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// The answer the program gets when it asks whether a contrast theme is on. The test changes it
// before it changes the colours, so that a read prompted by the new colours finds the new answer.
bool contrast_on = false;
bool read_contrast_on()
{
    return contrast_on;
}

} // namespace

class TestContrastSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followed_both_ways();

private:
    // Taken from a grab of the whole window, with the point mapped into it, so a widget that
    // paints no background of its own gives the colour behind it.
    QColor pixel(const QWidget* widget, QPoint inside) const
    {
        return m_window->grab().toImage().pixelColor(widget->mapTo(m_window.get(), inside));
    }
    bool shows_green() const
    {
        // One grab serves the whole scan. Only exact matches count: a green blended into another
        // colour at an edge is not seen.
        const QImage image = m_window->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor seen = image.pixelColor(x, y);
                if (seen == QColor(bg_green) || seen == QColor(calm_green_dark))
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<ReportApp> m_window;
};

void TestContrastSwitch::initTestCase()
{
    // Comes before the application is prepared and the window built, so that both start from the
    // flag, here off, whatever this machine's own setting is.
    read_contrast_setting_from(read_contrast_on);
    prepare_application(*qApp);
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestContrastSwitch::followed_both_ways()
{
    auto* label = m_window->findChild<QLabel*>();
    auto* entry = m_window->findChild<QLineEdit*>(u"resident_name"_s);
    auto* clear = m_window->findChild<QPushButton*>(u"クリア"_s);
    QVERIFY(label && entry && clear);
    // Green has to be there first, or its absence later would prove nothing.
    QCOMPARE(pixel(label, QPoint(1, 1)), QColor(bg_green));
    QCOMPARE(pixel(clear, QPoint(3, 3)), QColor(calm_green_dark));

    const QPalette before = QApplication::palette();
    contrast_on = true;
    // Held in an optional so that the colours can be given back in mid-test; a check that fails
    // earlier gives them back as the function returns.
    std::optional<ContrastColours> colours;
    colours.emplace();
    if (!colours->set()) {
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Button, QColor(0x20, 0x20, 0x20));
        // Unlike the window's 0x202020, so an entry drawn in the window's colour fails the check.
        dark.setColor(QPalette::Base, QColor(0x00, 0x00, 0x30));
        for (QPalette::ColorRole text :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(text, Qt::white);
        QApplication::setPalette(dark);
    }
    QTRY_VERIFY(following_system_colours());
    const QPalette& system = QApplication::palette();
    // Retried, as the repaint may come some turns of the event loop later.
    QTRY_COMPARE(pixel(label, QPoint(1, 1)), system.color(QPalette::Window));
    QCOMPARE(pixel(entry, entry->rect().center()), system.color(QPalette::Base));
    QCOMPARE(pixel(clear, QPoint(3, 3)), system.color(QPalette::Button));
    QVERIFY(!shows_green());

    contrast_on = false;
    if (colours->set())
        colours.reset();
    else
        QApplication::setPalette(before);
    QTRY_VERIFY(!following_system_colours());
    QTRY_COMPARE(pixel(label, QPoint(1, 1)), QColor(bg_green));
    QCOMPARE(pixel(entry, entry->rect().center()), QColor(Qt::white));
    QCOMPARE(pixel(clear, QPoint(3, 3)), QColor(calm_green_dark));
}

QTEST_MAIN(TestContrastSwitch)
#include "test_contrast_switch.moc"
