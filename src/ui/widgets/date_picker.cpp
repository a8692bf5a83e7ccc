#include "ui/widgets/date_picker.h"

#include "report/date_reading.h"
#include "report/gathering_rules.h"
#include "ui/widgets/calendar_names.h"
#include "ui/widgets/popup_focus.h"
#include "ui/widgets/refusal_sign.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QDateTimeEdit::Section section_of(DatePart part)
{
    switch (part) {
    case DatePart::Year:
        return QDateTimeEdit::YearSection;
    case DatePart::Month:
        return QDateTimeEdit::MonthSection;
    case DatePart::Day:
        break;
    }
    return QDateTimeEdit::DaySection;
}

// The character a key or a commit stands for in a date: an ASCII digit, a separator, or none.
QChar date_character(QChar c)
{
    if (is_date_separator(c))
        return c;
    const QChar digit = with_ascii_digits(QString(c))[0];
    return digit >= u'0' && digit <= u'9' ? digit : QChar();
}

bool only_date_characters(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return !date_character(c).isNull(); });
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(u"yyyy-MM-dd"_s);
    setCalendarPopup(true);
    // Keys, the context menu and a commit sent straight to the line edit inside pass here first.
    lineEdit()->installEventFilter(this);
    // Windows' own controls beep at a key they refuse; here the reason is also seen and heard.
    connect(this, &DatePicker::refused, this,
            [this](const QString& problem) { show_refusal(this, problem); });
    connect(this, &DatePicker::noticed, this,
            [this](const QString& notice) { show_notice(this, notice); });
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (m_showing)
            return;
        // Set from outside the run (the calendar, an arrow, Clear): the run is over.
        m_typing.reset();
        clear_refusal(this);
    });
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    // Digits of any script count as the digits they are, as in the time fields.
    input = with_ascii_digits(input);
    pos = std::min(pos, int(input.size()));
    return QDateEdit::validate(input, pos);
}

void DatePicker::stepBy(int steps)
{
    const QDate before = date();
    const Section stepped = currentSection();
    QDateEdit::stepBy(steps);
    const QDate after = date();
    if ((stepped == MonthSection || stepped == YearSection) && after.daysInMonth() < before.day())
        emit noticed(day_moved_text(after, before.day()));
}

bool DatePicker::event(QEvent* event)
{
    // A spin box hands an input method's events straight to its line edit, past every filter.
    if (event->type() == QEvent::InputMethod) {
        take_input_method(static_cast<QInputMethodEvent*>(event));
        return true;
    }
    // Tab leaves the picker for the next input instead of walking its year, month and day.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab &&
                                        !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Keys that move between the parts (Ctrl+arrows) stop at the first and the last part: no key
    // typed into the date may end up in the next input.
    const int to = currentSectionIndex() + (next ? 1 : -1);
    if (to >= 0 && to < sectionCount())
        QDateEdit::focusNextPrevChild(next);
    return true;
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(QKeySequence::Paste)) {
        end_typing();
        take_pasted(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    // Alt+Down and F4 open the calendar, as every drop-down does on Windows; Alt+Up steps nothing.
    const bool alt_only = modifiers == Qt::AltModifier;
    if ((alt_only && event->key() == Qt::Key_Down) ||
        (modifiers == Qt::NoModifier && event->key() == Qt::Key_F4)) {
        end_typing();
        open_calendar();
        event->accept();
        return;
    }
    if (alt_only && event->key() == Qt::Key_Up) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        // Any other character is refused with a sign, never left to the line edit, which would
        // drop it in silence after showing it for an instant.
        const QChar c = date_character(text[0]);
        if (!c.isNull() || text[0].isPrint()) {
            type_key(c.isNull() ? text[0] : c);
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier && m_typing &&
        m_typing->has_keys() && m_typing->problem().isEmpty()) {
        m_typing->erase();
        show_typing();
        event->accept();
        return;
    }
    end_typing();
    QDateEdit::keyPressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    end_typing();
    QDateEdit::focusOutEvent(event);
    // Whatever the line edit was left holding (a part cleared by Backspace), it shows the date.
    const QString shown = textFromDateTime(dateTime());
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

bool DatePicker::type_key(QChar key)
{
    if (!m_typing) {
        const QLineEdit* edit = lineEdit();
        const bool all = edit->hasSelectedText() && edit->selectedText() == edit->text();
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        m_typing.emplace(date(), all ? DatePart::Year : DateTyping::part_at(at), minimumDate(),
                         maximumDate());
    }
    const bool refused_before = !m_typing->problem().isEmpty();
    const bool taken = m_typing->type(key);
    show_typing();
    if (taken)
        clear_refusal(this);
    else if (refused_before)
        // Each key of a refused run beeps, as Windows' entries do, and the reason stays in view;
        // it was announced once.
        show_refusal(this, m_typing->problem(), Heard::Already);
    else
        refuse(m_typing->problem());
    return taken;
}

void DatePicker::show_typing()
{
    m_showing = true;
    setDate(m_typing->date());
    if (m_typing->pending().isEmpty()) {
        lineEdit()->setText(m_typing->shown());
        setSelectedSection(section_of(m_typing->part()));
    } else {
        // Shown only: the picker would read the half-typed part as a whole one (1 as January).
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(m_typing->shown());
        lineEdit()->setCursorPosition(m_typing->cursor_position());
    }
    m_showing = false;
}

void DatePicker::end_typing()
{
    if (!m_typing)
        return;
    const bool refused_before = !m_typing->problem().isEmpty();
    const bool taken = m_typing->finish();
    show_typing();
    if (!taken && !refused_before)
        refuse(m_typing->problem());
    else if (const QString notice = m_typing->notice(); !notice.isEmpty())
        emit noticed(notice);
    m_typing.reset();
}

void DatePicker::take_input_method(QInputMethodEvent* event)
{
    event->accept();
    // The composition shows in the line edit, where the caret is; the part selected there is not
    // replaced by it, as the date changes only by what is committed.
    QLineEdit* edit = lineEdit();
    if (!event->preeditString().isEmpty() && edit->hasSelectedText())
        edit->setCursorPosition(edit->selectionStart());
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    static_cast<QObject*>(edit)->event(&composing);

    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        if (event->preeditString().isEmpty() && !m_typing)
            setSelectedSection(currentSection());
        return;
    }
    const DateReading whole = read_report_date(commit);
    if (whole.date || whole.date_shaped) {
        end_typing();
        return whole.date ? take_date(*whole.date) : refuse(whole.problem);
    }
    if (!only_date_characters(commit)) {
        end_typing();
        return refuse(whole.problem);
    }
    for (QChar c : commit) {
        if (!type_key(date_character(c)))
            return;
    }
}

void DatePicker::take_pasted(const QString& text)
{
    const DateReading pasted = read_report_date(text);
    if (!pasted.date)
        return refuse(pasted.problem);
    take_date(*pasted.date);
}

void DatePicker::take_date(QDate date)
{
    if (date < minimumDate() || date > maximumDate())
        return refuse(u"%1年は入力できません。"_s.arg(date.year()));
    const Section shown = currentSection();
    setDate(date);
    setSelectedSection(shown);
    clear_refusal(this);
}

void DatePicker::refuse(const QString& problem)
{
    emit refused(problem);
}

void DatePicker::take_menu_paste(QObject* child)
{
    // The line edit's own menu, made anew for each right click, would paste into the text.
    auto* menu = qobject_cast<QMenu*>(child);
    if (!menu)
        return;
    // Known by its name where Qt gives one, else by the paste keys it shows after its text.
    const QString keys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() != u"edit-paste" && !action->text().endsWith(keys))
            continue;
        disconnect(action, &QAction::triggered, lineEdit(), nullptr);
        connect(action, &QAction::triggered, this, [this] {
            end_typing();
            take_pasted(QApplication::clipboard()->text());
        });
    }
}

void DatePicker::open_calendar()
{
    // The picker opens its calendar only for a press on its arrow, so that is what it gets.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    end_typing();
    const QDate before = date();
    {
        // A screen reader hears the calendar from the day focused in it, told once it is open.
        const QuietPopups quiet(this);
        // The calendar is made for the first press that may open it, not with the window, and
        // named before it is first shown, so a screen reader never meets it unnamed.
        if (!findChild<QCalendarWidget*>())
            name_calendar(calendarWidget());
        // For the task switcher and a reader that reads window titles: the popup is a window of
        // its own while it is open. Its label may have changed since the calendar was made.
        if (auto* calendar = findChild<QCalendarWidget*>())
            calendar->window()->setWindowTitle(accessibleName() + u"のカレンダー"_s);
        QDateEdit::mousePressEvent(event);
    }
    // Found, not asked for: calendarWidget() would build the calendar for any press.
    if (auto* calendar = findChild<QCalendarWidget*>(); calendar && calendar->isVisible())
        watch_calendar(before);
}

void DatePicker::watch_calendar(QDate before)
{
    m_date_before_calendar = before;
    QCalendarWidget* calendar = calendarWidget();
    calendar->window()->installEventFilter(this);
    if (auto* days = calendar->findChild<QAbstractItemView*>())
        days->installEventFilter(this);
    // A screen reader is told of the focus on the grid, then of the calendar's window made active;
    // the day it is on is told after both, so that it is what is heard. Where the popup is never
    // made the focus window, the day is told once the press that opened it has been handled.
    QWidget* popup = calendar->window();
    if (!popup_becomes_focus_window()) {
        QMetaObject::invokeMethod(
            calendar, [calendar] { tell_focused_day(calendar); }, Qt::QueuedConnection);
        return;
    }
    connect(
        qApp, &QGuiApplication::focusWindowChanged, popup,
        [popup, calendar](QWindow* now) {
            if (now && now == popup->windowHandle())
                QMetaObject::invokeMethod(
                    calendar, [calendar] { tell_focused_day(calendar); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::ChildPolished:
            take_menu_paste(static_cast<QChildEvent*>(event)->child());
            return false;
        case QEvent::InputMethod:
            take_input_method(static_cast<QInputMethodEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
            end_typing();
            return false;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::Hide && watched == calendarWidget()->window()) {
        // Qt tells a screen reader of the focus on the last day only; it is back on the date.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus())
                    return;
                QAccessibleEvent focus(this, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched))
        return calendar_key(watched, static_cast<QKeyEvent*>(event));
    return QDateEdit::eventFilter(watched, event);
}

bool DatePicker::calendar_key(QObject* days, const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    QCalendarWidget* calendar = calendarWidget();
    // Escape, Alt+Up, Alt+Down and F4 close it, as they close a drop-down, and take back the
    // days that the arrows moved the date by.
    const bool closes =
        (modifiers == Qt::NoModifier &&
         (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F4)) ||
        (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down));
    if (closes) {
        calendar->window()->close();
        setDate(m_date_before_calendar);
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Space: {
        // Space picks the day, as Return does.
        QKeyEvent pick(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(days, &pick);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        auto* view = static_cast<QAbstractItemView*>(days);
        const QModelIndex was = view->currentIndex();
        calendar->setSelectedDate(
            calendar->selectedDate().addMonths(key->key() == Qt::Key_PageUp ? -1 : 1));
        // Qt tells of the day focused, to an active reader, when it stands in another cell; in
        // the same cell of the new month it tells of nothing, and the day is told here, once.
        const QModelIndex now = view->currentIndex();
        const bool told_by_qt =
            QAccessible::isActive() && (now.row() != was.row() || now.column() != was.column());
        if (!told_by_qt)
            tell_focused_day(calendar);
        return true;
    }
    default:
        return false;
    }
}
