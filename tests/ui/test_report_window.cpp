// The window as a user sees it: geometry, colours as rendered, and Qt's own texts in Japanese.
#include "ui/app_setup.h"
#include "ui/look.h"
#include "ui/report_app.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QPushButton* button(const ReportApp& window, QStringView text)
{
    return window.findChild<QPushButton*>(text.toString());
}

QRect rect_in(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QColor pixel_at(QWidget* window, const QWidget* widget, QPoint inside)
{
    const QImage image = window->grab().toImage();
    return image.pixelColor(widget->mapTo(window, inside));
}

QList<QWidget*> field_inputs(const ReportApp& window)
{
    QList<QWidget*> inputs;
    for (const FormInput& input : window.inputs())
        inputs.append(input.widget);
    return inputs;
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window_opens_as_given();
    void window_fits_its_screen_data();
    void window_fits_its_screen();
    void bar_and_form_area_geometry();
    void row_spacing_and_content_end();
    void scroll_range_is_content_height();
    void no_minimum_size_data();
    void no_minimum_size();
    void content_keeps_natural_width();
    void narrow_window_scrolls_across();
    void labels_whole_data();
    void labels_whole();
    void colours_as_rendered_data();
    void colours_as_rendered();
    void button_hover_colour();
    void qt_texts_in_japanese();

private:
    std::unique_ptr<ReportApp> m_window;
};

void TestReportWindow::initTestCase()
{
    prepare_application(*qApp);
}

void TestReportWindow::init()
{
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportWindow::cleanup()
{
    m_window.reset();
}

void TestReportWindow::window_opens_as_given()
{
    QCOMPARE(m_window->windowTitle(), u"事故報告書作成アプリ\u3000こもれびメモ"_s);
    QCOMPARE(m_window->size(), QSize(800, 720));
    // Fusion, under the program's own frames.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name().toLower(), u"fusion"_s);
    QVERIFY(m_window->maximumSize().width() > 800);
    // No input has the focus at start.
    QVERIFY(!field_inputs(*m_window).contains(QApplication::focusWidget()));
}

void TestReportWindow::window_fits_its_screen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addRow("roomy: as given") << u"roomy"_s << QSize(800, 720);
    // 700 px high, less the frame's 2 px above and below.
    QTest::addRow("small: as high as it fits") << u"small"_s << QSize(800, 696);
}

void TestReportWindow::window_fits_its_screen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    const auto screens = QGuiApplication::screens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&](const QScreen* each) { return each->name() == screen; });
    QVERIFY(found != screens.end());
    m_window.reset();
    ReportApp window;
    // A window opens on the screen where it stands.
    window.move((*found)->geometry().topLeft() + QPoint(10, 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), size);
    QVERIFY((*found)->availableGeometry().contains(window.frameGeometry()));
    // The bar keeps its place at the bottom: the form area gave up the height.
    for (QStringView text : {u"CSVに保存", u"Word報告書出力", u"クリア"})
        QVERIFY(window.rect().contains(rect_in(button(window, text), &window)));
    const QWidget* bar = button(window, u"クリア")->parentWidget();
    QCOMPARE(bar->height(), bar->sizeHint().height());
    QCOMPARE(window.height() - rect_in(bar, &window).bottom() - 1, 8);
}

void TestReportWindow::bar_and_form_area_geometry()
{
    const ReportApp& w = *m_window;
    const QWidget* area = w.form_view()->parentWidget();
    QCOMPARE(rect_in(area, &w).topLeft(), QPoint(16, 16));
    QCOMPARE(rect_in(area, &w).right(), w.width() - 16 - 1);

    const QRect csv = rect_in(button(w, u"CSVに保存"), &w);
    const QRect word = rect_in(button(w, u"Word報告書出力"), &w);
    const QRect clear = rect_in(button(w, u"クリア"), &w);
    QCOMPARE(csv.left(), 20);
    QCOMPARE(word.left() - csv.right() - 1, 8);
    QCOMPARE(w.width() - clear.right() - 1, 20);

    const QWidget* bar = button(w, u"クリア")->parentWidget();
    const QRect bar_rect = rect_in(bar, &w);
    QCOMPARE(bar_rect.top() - rect_in(area, &w).bottom() - 1, 24);
    QCOMPARE(w.height() - bar_rect.bottom() - 1, 8);
    QCOMPARE(bar_rect.height(), bar->sizeHint().height());

    // Only the form area grows with the window.
    m_window->resize(900, 900);
    QTRY_COMPARE(rect_in(bar, &w).height(), bar_rect.height());
    QCOMPARE(w.height() - rect_in(bar, &w).bottom() - 1, 8);
    QCOMPARE(rect_in(area, &w).height(), bar_rect.top() - 16 - 24 + 180);
}

void TestReportWindow::row_spacing_and_content_end()
{
    const QWidget* content = m_window->form_view()->widget();
    QList<QLabel*> labels = content->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    labels.removeIf([](QLabel* l) { return l->text() == u":"_s; });
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    QCOMPARE(labels.size(), 18);

    const QWidget* date = m_window->inputs().value(u"incident_date"_s).widget;
    QCOMPARE(date->y(), 6);
    const QWidget* hour = m_window->inputs().value(u"incident_time_hour"_s).widget;
    const QWidget* name = m_window->inputs().value(u"resident_name"_s).widget;
    QCOMPARE(name->y() - (hour->y() + hour->height()), 12);

    const QWidget* plan = m_window->inputs().value(u"prevention_plan"_s).widget;
    QLabel* hint = labels.at(16);
    QLabel* credit = labels.at(17);
    QCOMPARE(hint->y() - (plan->y() + plan->height()), 14);
    QCOMPARE(credit->y() - (hint->y() + hint->height()), 28);
    QCOMPARE(credit->y() + credit->height(), content->height());
    QCOMPARE(hint->x(), 0);
    QCOMPARE(credit->x() + credit->width(), content->width());
    QCOMPARE(credit->font().family(), u"Arial"_s);
    QCOMPARE(credit->font().pointSize(), 9);
    QVERIFY(credit->font().italic());

    // Every label box is 28 character widths wide, so every input starts at one place.
    const int width = 28 * labels.first()->fontMetrics().horizontalAdvance(u'0');
    for (int i = 0; i < 16; ++i)
        QCOMPARE(labels.at(i)->width(), width);
}

void TestReportWindow::scroll_range_is_content_height()
{
    QScrollArea* view = m_window->form_view();
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->isVisible());
    const int content_height = view->widget()->height();
    QVERIFY(content_height > view->viewport()->height());
    QCOMPARE(bar->maximum() + bar->pageStep(), content_height);
    QCOMPARE(bar->pageStep(), view->viewport()->height());

    // At the bottom, the credit line ends exactly at the view's bottom edge.
    bar->setValue(bar->maximum());
    const QWidget* content = view->widget();
    QCOMPARE(content->mapTo(view->viewport(), QPoint(0, content->height())).y(),
             view->viewport()->height());

    // A window taller than the content still shows the bar; the content stands at the top.
    m_window->resize(800, content_height + 400);
    QTRY_COMPARE(bar->maximum(), 0);
    QVERIFY(bar->isVisible());
    QCOMPARE(content->y(), 0);
}

void TestReportWindow::no_minimum_size_data()
{
    QTest::addColumn<QSize>("size");
    // Room for the bar's own height between the margins and the spacing, and 2 px of form; a
    // window narrower than the form also gives the height of the form's horizontal scroll bar.
    const int across = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QTest::addRow("tiny") << QSize(120, 80 + across);
    QTest::addRow("low") << QSize(800, 120);
    QTest::addRow("narrow") << QSize(160, 500);
}

void TestReportWindow::no_minimum_size()
{
    QFETCH(QSize, size);
    ReportApp& w = *m_window;
    // Nothing asks the window manager for a minimum, and the window takes the size it is given.
    QCOMPARE(w.minimumSize(), QSize(0, 0));
    QCOMPARE(w.windowHandle()->minimumSize(), QSize(0, 0));
    w.resize(size);
    QTRY_COMPARE(w.size(), size);

    // The bar keeps its height and its place; the form area gives up the height.
    const QWidget* bar = button(w, u"クリア")->parentWidget();
    const QRect bar_rect = rect_in(bar, &w);
    QVERIFY(w.rect().contains(bar_rect));
    QCOMPARE(bar_rect.height(), bar->sizeHint().height());
    QCOMPARE(w.height() - bar_rect.bottom() - 1, 8);
    QCOMPARE(bar_rect.top() - rect_in(w.form_view()->parentWidget(), &w).bottom() - 1, 24);

    // What is left of the form still scrolls down to the content's end.
    QScrollArea* view = w.form_view();
    QScrollBar* scroll = view->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    const QWidget* content = view->widget();
    QVERIFY(view->viewport()->height() > 0);
    QCOMPARE(content->mapTo(view->viewport(), QPoint(0, content->height())).y(),
             view->viewport()->height());
}

void TestReportWindow::content_keeps_natural_width()
{
    QScrollArea* view = m_window->form_view();
    const QWidget* content = view->widget();
    const int natural = content->width();
    QCOMPARE(natural, content->sizeHint().width());
    QVERIFY(!view->horizontalScrollBar()->isVisible());

    // Inputs that fill their row end at one right edge.
    QSet<int> right_edges;
    for (const FormInput& input : m_window->inputs()) {
        if (input.kind != FieldKind::Time)
            right_edges.insert(input.widget->x() + input.widget->width());
    }
    QCOMPARE(right_edges.size(), 1);

    m_window->resize(1400, 720);
    QTRY_VERIFY(view->viewport()->width() > natural + 100);
    QCOMPARE(content->width(), natural);
    m_window->resize(400, 720);
    QTRY_VERIFY(view->viewport()->width() < natural);
    QCOMPARE(content->width(), natural);
}

// A window narrower than the form: the form keeps its width and scrolls across, every input drawn
// inside the view, beside the bars, and the focus brings the input it lands in across into view.
void TestReportWindow::narrow_window_scrolls_across()
{
    ReportApp& w = *m_window;
    QScrollArea* view = w.form_view();
    const QWidget* content = view->widget();
    const QWidget* viewport = view->viewport();
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    const int natural = content->width();
    w.resize(420, 400);
    QTRY_VERIFY(across->isVisible());
    QCOMPARE(content->width(), natural);
    QVERIFY(down->isVisible());
    QCOMPARE(across->maximum() + across->pageStep(), natural);
    // The view's children are drawn inside the viewport only, and it stands left of the vertical
    // bar and above the horizontal one.
    const QRect shown = rect_in(viewport, view);
    QVERIFY(shown.right() < rect_in(down, view).left());
    QVERIFY(shown.bottom() < rect_in(across, view).top());

    // Scrolled to the right end, every input that fills its row ends inside the view. (The time
    // fields stand at the row's left, out of view there where the labels are wide.)
    across->setValue(across->maximum());
    for (const QWidget* input : field_inputs(w)) {
        if (input->objectName().startsWith(u"incident_time_"))
            continue;
        const QRect box = rect_in(input, viewport);
        QVERIFY2(box.right() >= 0 && box.right() < viewport->width(),
                 qPrintable(input->objectName()));
    }

    // Focus that lands in an input scrolls across to it: back left to the hour, whose field is
    // narrow, and right to the category's arrow at the end of an input wider than the view.
    QWidget* hour = w.inputs().value(u"incident_time_hour"_s).widget;
    hour->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(rect_in(hour, viewport).left() >= 0);
    QVERIFY(rect_in(hour, viewport).right() < viewport->width());
    across->setValue(0);
    QWidget* category = w.inputs().value(u"category"_s).widget;
    QVERIFY(category->width() > viewport->width());
    category->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(rect_in(category, viewport).right(), viewport->width() - 1);
    // A text area wider than the view shows its start, where the typed text begins.
    QWidget* timeline = w.inputs().value(u"timeline"_s).widget;
    QVERIFY(timeline->width() > viewport->width());
    timeline->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(rect_in(timeline, viewport).left(), 0);

    // The bar's buttons keep their labels whole.
    for (QStringView text : {u"CSVに保存", u"Word報告書出力", u"クリア"}) {
        const QPushButton* each = button(w, text);
        QVERIFY(each->width() >= each->fontMetrics().horizontalAdvance(each->text()));
        QVERIFY(w.rect().contains(rect_in(each, &w)));
    }
}

void TestReportWindow::labels_whole_data()
{
    QTest::addColumn<bool>("grown_once_shown");
    // Digits of half an em, as in the UI fonts of a Japanese Windows, make the box of 28 digit
    // widths narrower than the longest label.
    QTest::addRow("narrow digits") << false;
    // A font that grows once the window is up (a change of the system's text size) must not
    // leave a label at the height it had.
    QTest::addRow("font grown once shown") << true;
}

void TestReportWindow::labels_whole()
{
    QFETCH(bool, grown_once_shown);
    const QString narrow = u"Noto Sans Mono CJK JP"_s;
    if (!grown_once_shown && !QFontDatabase::hasFamily(narrow))
        QSKIP("no font with half-width digits here");
    const QFont saved = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    QFont font = saved;
    if (!grown_once_shown) {
        font.setFamilies({narrow});
        QApplication::setFont(font);
    }
    ReportApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (grown_once_shown) {
        // Sized in points or, as a system font may be, in pixels.
        if (saved.pointSizeF() > 0)
            font.setPointSizeF(3 * saved.pointSizeF());
        else
            font.setPixelSize(3 * saved.pixelSize());
        QApplication::setFont(font);
    }
    const auto labels = window.form_view()->widget()->findChildren<QLabel*>();
    bool one_needed_two_lines = false;
    // The first label cut short, if any; the heights follow once the layout has run again.
    const auto cut_label = [&]() -> QString {
        one_needed_two_lines = false;
        for (const Field& field : FIELDS) {
            const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) {
                return l->text() == field.label.toString();
            });
            if (label == labels.end())
                return u"no label "_s + field.label.toString();
            const QFontMetrics metrics = (*label)->fontMetrics();
            const QRect needed = metrics.boundingRect(QRect(0, 0, (*label)->width(), 1000),
                                                      Qt::TextWordWrap, (*label)->text());
            if (needed.width() > (*label)->width() || needed.height() > (*label)->height())
                return field.label.toString();
            one_needed_two_lines |= needed.height() > metrics.height();
        }
        return QString();
    };
    // A newer Qt hands the widgets a new application font by posted events.
    QTRY_VERIFY(labels.front()->font() == font);
    QTRY_COMPARE(cut_label(), QString());
    // Otherwise this font proves nothing.
    QVERIFY(one_needed_two_lines);
}

void TestReportWindow::colours_as_rendered_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QColor>("colour");
    const QColor green(bg_green);
    const QColor neutral = QApplication::palette().color(QPalette::Window);
    QTest::addRow("window margin") << u"window"_s << green;
    QTest::addRow("field label") << u"label"_s << green;
    QTest::addRow("form area") << u"form area"_s << neutral;
    QTest::addRow("action bar") << u"bar"_s << neutral;
    QTest::addRow("button") << u"button"_s << QColor(calm_green_dark);
    QTest::addRow("one-line entry") << u"entry"_s << QColor(Qt::white);
    QTest::addRow("category list") << u"category"_s << QColor(Qt::white);
}

void TestReportWindow::colours_as_rendered()
{
    QFETCH(QString, widget);
    QFETCH(QColor, colour);
    const ReportApp& w = *m_window;
    const QWidget* target = &w;
    QPoint at(4, 4);
    if (widget == u"label") {
        target = w.findChild<QLabel*>();
        at = QPoint(target->width() - 3, target->height() / 2);
    } else if (widget == u"form area") {
        // Between the content's right edge and the scroll bar.
        target = w.form_view()->viewport();
        at = QPoint(target->width() - 4, target->height() / 2);
    } else if (widget == u"bar") {
        target = button(w, u"クリア")->parentWidget();
        at = QPoint(target->width() / 2, target->height() / 2);
    } else if (widget == u"button") {
        target = button(w, u"クリア");
        at = QPoint(3, 3);
    } else if (widget == u"entry") {
        target = w.inputs().value(u"location"_s).widget;
        at = QPoint(target->width() - 8, target->height() / 2);
    } else if (widget == u"category") {
        target = w.inputs().value(u"category"_s).widget;
        at = QPoint(target->width() / 2, target->height() / 2);
    }
    const QColor seen = pixel_at(m_window.get(), target, at);
    QVERIFY2(qAbs(seen.red() - colour.red()) <= 3 && qAbs(seen.green() - colour.green()) <= 3 &&
                 qAbs(seen.blue() - colour.blue()) <= 3,
             qPrintable(u"saw %1, expected %2"_s.arg(seen.name(), colour.name())));
}

void TestReportWindow::button_hover_colour()
{
    QPushButton* clear = button(*m_window, u"クリア");
    QCOMPARE(pixel_at(m_window.get(), clear, QPoint(3, 3)), QColor(calm_green_dark));
    QTest::mouseMove(clear, clear->rect().center());
    QTRY_VERIFY(clear->underMouse());
    QCOMPARE(pixel_at(m_window.get(), clear, QPoint(3, 3)), QColor(calm_green));
    QTest::mouseMove(m_window.get(), QPoint(2, 2));
    QTRY_VERIFY(!clear->underMouse());
    QCOMPARE(pixel_at(m_window.get(), clear, QPoint(3, 3)), QColor(calm_green_dark));
}

void TestReportWindow::qt_texts_in_japanese()
{
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().standaloneMonthName(3), u"3月"_s);
    QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), u"月"_s);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), u"キャンセル"_s);
}

QTEST_MAIN(TestReportWindow)
#include "test_report_window.moc"
