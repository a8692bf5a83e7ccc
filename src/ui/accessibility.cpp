#include "ui/accessibility.h"

#include "report/gathering_rules.h"
#include "ui/widgets/calendar_names.h"
#include "ui/widgets/refusal_balloon.h"
#include "ui/widgets/time_field.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

QVariant as_value(std::optional<int> number)
{
    return number ? QVariant(*number) : QVariant();
}

// A spin box whose text is its line edit's, read as a line edit's is. Qt's own interface for a
// QAbstractSpinBox, which has it, cannot be built upon: it is not exported.
class SpinBoxText : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    SpinBoxText(QAbstractSpinBox* box, QLineEdit* edit)
        : QAccessibleWidget(box, QAccessible::SpinBox), m_edit(edit)
    {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? m_edit->text() : QAccessibleWidget::text(type);
    }

    // Actions: the arrows' steps.
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            box()->stepBy(1);
        else if (name == decreaseAction())
            box()->stepBy(-1);
        else
            QAccessibleWidget::doAction(name);
    }

    // Text, as the line edit holds it.
    QString text(int start, int end) const override
    {
        return start > end ? QString() : edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + edit()->selectionLength();
        }
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    QRect characterRect(int offset) const override
    {
        const QString shown = edit()->text();
        if (offset < 0 || offset >= shown.size())
            return {};
        // Measured from the cursor, whose place already counts the margins and the scrolling.
        const QFontMetrics metrics(edit()->font());
        const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
        return {edit()->mapToGlobal(QPoint(x, cursor.y())),
                QSize(metrics.horizontalAdvance(shown.at(offset)), cursor.height())};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

protected:
    QAbstractSpinBox* box() const { return static_cast<QAbstractSpinBox*>(object()); }
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

// An hour or minute: the number that a report reads from its text, its range, and its text, which
// may be edited as typed text is. Qt's interface reads the properties of a QSpinBox, which a
// free-text field does not have.
class TimeFieldInterface : public SpinBoxText,
                           public QAccessibleValueInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit TimeFieldInterface(TimeField* field)
        : SpinBoxText(field, field->editor()), m_number(number())
    {
        // Qt tells of a change only after an arrow key or button; a number typed, pasted or
        // stepped by an action is told here. A number gone is no value to tell: the field then
        // has none, and its text changes are told by its line edit.
        m_watch = QObject::connect(field->editor(), &QLineEdit::textChanged, field, [this] {
            const std::optional<int> now = number();
            if (now == m_number)
                return;
            m_number = now;
            if (!now)
                return;
            QAccessibleValueChangeEvent event(object(), *now);
            QAccessible::updateAccessibility(&event);
        });
    }

    ~TimeFieldInterface() override { QObject::disconnect(m_watch); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            // Text that holds no number has no value: a bridge would turn an empty one into 0,
            // where without the interface a reader reads the text.
            return number() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return SpinBoxText::interface_cast(type);
        }
    }

    // Value
    QVariant currentValue() const override { return as_value(number()); }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (ok && std::isfinite(wanted))
            field()->set_number(int(std::clamp(std::round(wanted), 0.0, double(maximum()))));
    }
    QVariant maximumValue() const override { return maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // Editable text, taken as typed text is: the field's own rule cleans it.
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        QString edited = edit()->text().replace(start, end - start, text);
        int position = int(edited.size());
        field()->validate(edited, position);
        field()->set_text(edited);
    }

private:
    TimeField* field() const { return static_cast<TimeField*>(object()); }
    int maximum() const { return field()->maximum(); }
    std::optional<int> number() const { return read_time_number(field()->typed_text()); }

    std::optional<int> m_number;
    QMetaObject::Connection m_watch;
};

// The date's calendar, a window of its own while it is open, named as its title names it, by the
// date it sets; before it has a title, by the date alone.
class CalendarPopupInterface : public QAccessibleWidget
{
public:
    explicit CalendarPopupInterface(QWidget* popup) : QAccessibleWidget(popup, QAccessible::Window)
    {}

    QString text(QAccessible::Text type) const override
    {
        QWidget* owner = widget()->parentWidget();
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (!widget()->windowTitle().isEmpty())
                return widget()->windowTitle();
            if (owner)
                return owner->accessibleName();
        }
        return QAccessibleWidget::text(type);
    }
};

// A reason of a refusal, named by what it says: a notification, which a screen reader speaks as it
// appears, while it announces itself.
class RefusalBalloonInterface : public QAccessibleWidget
{
public:
    explicit RefusalBalloonInterface(RefusalBalloon* balloon)
        : QAccessibleWidget(balloon, QAccessible::Notification)
    {}

    QAccessible::Role role() const override
    {
        return static_cast<const RefusalBalloon*>(object())->announces() ? QAccessible::Notification
                                                                         : QAccessible::StaticText;
    }
};

// The open popup that presents itself as a window, or none.
QAccessibleInterface* open_popup_window()
{
    QAccessibleInterface* popup =
        QAccessible::queryAccessibleInterface(QApplication::activePopupWidget());
    return popup && popup->role() == QAccessible::Window ? popup : nullptr;
}

// Qt lists no popup among the application's windows: menus and lists are found through the
// widgets that own them. The calendar takes the focus as a window of its own, so it is listed too
// while it is open, after the others.
class ApplicationInterface : public QAccessibleApplication
{
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + (open_popup_window() ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index == QAccessibleApplication::childCount())
            return open_popup_window();
        return QAccessibleApplication::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && child == open_popup_window())
            return QAccessibleApplication::childCount();
        return QAccessibleApplication::indexOfChild(child);
    }
};

QAccessibleInterface* make_interface(const QString& class_name, QObject* object)
{
    if (class_name == "TimeField"_L1) {
        return new TimeFieldInterface(static_cast<TimeField*>(object));
    } else if (auto* date = qobject_cast<QDateEdit*>(object);
               date && class_name == "DatePicker"_L1) {
        // A date is no number: Qt's interface would give it the value 0 in a range of 0 to 0.
        return new SpinBoxText(date, date->findChild<QLineEdit*>());
    } else if (class_name == "ReportApp"_L1) {
        // A plain widget is a client area to Qt; this one is the application's window.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    } else if (class_name == "RefusalBalloon"_L1) {
        return new RefusalBalloonInterface(static_cast<RefusalBalloon*>(object));
    } else if (class_name == "QCalendarPopup"_L1) {
        return new CalendarPopupInterface(static_cast<QWidget*>(object));
    } else if (class_name == "QApplication"_L1 && object == qApp) {
        return new ApplicationInterface;
    }
    return named_calendar_grid(object);
}

} // namespace

void install_accessible_interfaces()
{
    QAccessible::installFactory(make_interface);
}
