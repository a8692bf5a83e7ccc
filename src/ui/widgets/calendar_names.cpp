#include "ui/widgets/calendar_names.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

constexpr QStringView weekdays[] = {u"月曜日", u"火曜日", u"水曜日", u"木曜日",
                                    u"金曜日", u"土曜日", u"日曜日"};
// Set on the grids this file names, which alone get its interface.
constexpr char named_grid[] = "komorebi_named_grid";

QString month_name(int year, int month)
{
    return QString::number(year) + u"年"_s + QString::number(month) + u"月"_s;
}

// The date a cell of the grid shows, or none for a weekday or week number. The grid shows six
// weeks: days of the month before only in its first, days of the month after only in its last
// two, and each is known from the month shown by its number.
std::optional<QDate> date_of_cell(const QCalendarWidget& calendar, const QModelIndex& index)
{
    const bool weekday_row =
        calendar.horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    const bool week_column = calendar.verticalHeaderFormat() == QCalendarWidget::ISOWeekNumbers;
    const int week = index.row() - (weekday_row ? 1 : 0);
    bool ok = false;
    const int day = index.data(Qt::DisplayRole).toInt(&ok);
    if (!ok || week < 0 || index.column() < (week_column ? 1 : 0))
        return std::nullopt;
    const QCalendar system = calendar.calendar();
    int months = 0;
    if (week == 0 && day > 7)
        months = -1;
    else if (week >= 4 && day < 15)
        months = 1;
    const QDate month =
        QDate(calendar.yearShown(), calendar.monthShown(), 1, system).addMonths(months, system);
    const QDate date(month.year(system), month.month(system), day, system);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString day_name(QDate date, QCalendar system)
{
    return month_name(date.year(system), date.month(system)) + QString::number(date.day(system)) +
           u"日 "_s + weekdays[date.dayOfWeek(system) - 1];
}

// A day of the grid, or a weekday above it, as a table cell; at row or column -1, a cell of the
// view's hidden headers, which Qt's table counts among its children too. Qt's own cell is named
// by the calendar's model, which holds the day's number alone.
class DayCell : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    DayCell(QTableView* view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface && !header()
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isValid() const override { return m_view && (header() || index().isValid()); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    // A day is an item of the list of days: a reader counts it among them ("3 of 42"), where a
    // cell of a list is a data item it cannot place.
    QAccessible::Role role() const override
    {
        if (m_row < 0)
            return QAccessible::ColumnHeader;
        return m_column < 0 ? QAccessible::RowHeader : QAccessible::ListItem;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return {};
        if (header()) {
            return m_row < 0 ? m_view->model()->headerData(m_column, Qt::Horizontal).toString()
                             : m_view->model()->headerData(m_row, Qt::Vertical).toString();
        }
        const auto* calendar = qobject_cast<const QCalendarWidget*>(m_view->parentWidget());
        const std::optional<QDate> date =
            calendar ? date_of_cell(*calendar, index()) : std::nullopt;
        return date ? day_name(*date, calendar->calendar()) : index().data().toString();
    }

    QRect rect() const override
    {
        if (!isValid() || header())
            return {};
        const QRect shown = m_view->visualRect(index());
        return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    // As Qt's cell has it: the current cell is the focused one.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (header()) {
            state.invisible = true;
            return state;
        }
        const QModelIndex at = index();
        const QRect view(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        state.invisible = !view.intersects(rect());
        state.selected = m_view->selectionModel()->isSelected(at);
        state.focused = m_view->selectionModel()->currentIndex() == at;
        state.selectable = state.focusable = bool(at.flags() & Qt::ItemIsSelectable);
        state.disabled = !(at.flags() & Qt::ItemIsEnabled);
        return state;
    }

    // Table cell
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool header() const { return m_row < 0 || m_column < 0; }
    QModelIndex index() const
    {
        return m_view && m_view->model() ? m_view->model()->index(m_row, m_column) : QModelIndex();
    }

    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The grid of days. Its children are counted as Qt counts them in the view's focus events: a row
// of column headers and a column of row headers first, hidden as they are, then the cells.
class DayGrid : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit DayGrid(QTableView* view) : QAccessibleWidget(view, QAccessible::List) {}

    // The month shown, also before name_calendar has named the view.
    QString text(QAccessible::Text type) const override
    {
        const auto* calendar = qobject_cast<const QCalendarWidget*>(view()->parentWidget());
        if (type == QAccessible::Name && view()->accessibleName().isEmpty() && calendar)
            return month_name(calendar->yearShown(), calendar->monthShown());
        return QAccessibleWidget::text(type);
    }

    ~DayGrid() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const int columns = columnCount() + 1;
        return made(index / columns - 1, index % columns - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* cell = const_cast<QAccessibleInterface*>(child);
        const QAccessible::Id id = cell ? QAccessible::uniqueId(cell) : 0;
        for (auto cached = m_cells.cbegin(); cached != m_cells.cend(); ++cached) {
            if (cached.value() == id)
                return cached.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? cellAt(at.row(), at.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    // Table
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return made(row, column);
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& at : view()->selectionModel()->selectedIndexes())
            cells.append(cellAt(at.row(), at.column()));
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return model() ? model()->columnCount() : 0; }
    int rowCount() const override { return model() ? model()->rowCount() : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // A new month puts other dates in the same cells: a reader that keeps the names it has read
    // is told they changed.
    void modelChange(QAccessibleTableModelChangeEvent*) override
    {
        for (QAccessible::Id id : std::as_const(m_cells)) {
            QAccessibleEvent renamed(QAccessible::accessibleInterface(id),
                                     QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }

private:
    QTableView* view() const { return static_cast<QTableView*>(object()); }
    // The cell at a row and column of the model, -1 for a header, made when first asked for as Qt
    // makes its own, and kept by its place among the children.
    QAccessibleInterface* made(int row, int column) const
    {
        QAccessible::Id& id = m_cells[(row + 1) * (columnCount() + 1) + column + 1];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new DayCell(view(), row, column));
        return QAccessible::accessibleInterface(id);
    }
    QAbstractItemModel* model() const { return view()->model(); }

    mutable QHash<int, QAccessible::Id> m_cells;
};

} // namespace

// Known by the name Qt gives it as it makes the calendar, not by its class, whose name differs
// between Qt versions (QCalendarView, QtPrivate::QCalendarView): the calendar tells of the day it
// selects before name_calendar can mark it, and no screen reader may meet it unnamed.
QAccessibleInterface* named_calendar_grid(QObject* object)
{
    auto* view = qobject_cast<QTableView*>(object);
    if (view && (view->property(named_grid).toBool() ||
                 (view->objectName() == u"qt_calendar_calendarview"_s &&
                  qobject_cast<QCalendarWidget*>(view->parentWidget()))))
        return new DayGrid(view);
    return nullptr;
}

namespace
{

QPointer<QWidget> quiet_owner;
QAccessible::UpdateHandler passed_on = nullptr;

bool in_quiet_popup(const QAccessibleEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(event->object());
    const QWidget* window = widget ? widget->window() : nullptr;
    return quiet_owner && window && window->windowType() == Qt::Popup &&
           window->parentWidget() == quiet_owner;
}

void quiet_update(QAccessibleEvent* event)
{
    if (in_quiet_popup(event))
        return;
    // Anything else goes on as it would have: to the handler before, or, with none, by Qt's own
    // road, which it takes once no handler stands in it.
    if (passed_on)
        return passed_on(event);
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(quiet_update);
}

} // namespace

QuietPopups::QuietPopups(QWidget* owner)
{
    quiet_owner = owner;
    passed_on = QAccessible::installUpdateHandler(quiet_update);
}

QuietPopups::~QuietPopups()
{
    QAccessible::installUpdateHandler(passed_on);
    passed_on = nullptr;
    quiet_owner = nullptr;
}

void tell_focused_day(QCalendarWidget* calendar)
{
    auto* days = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
    QAccessibleInterface* grid = days ? QAccessible::queryAccessibleInterface(days) : nullptr;
    QAccessibleInterface* day = grid ? grid->focusChild() : nullptr;
    if (!day || !days->hasFocus())
        return;
    QAccessibleEvent focus(days, QAccessible::Focus);
    focus.setChild(grid->indexOfChild(day));
    QAccessible::updateAccessibility(&focus);
}

void name_calendar(QCalendarWidget* calendar)
{
    const struct
    {
        QLatin1StringView object;
        QStringView name;
    } names[] = {{"qt_calendar_prevmonth"_L1, u"前の月"},
                 {"qt_calendar_nextmonth"_L1, u"次の月"},
                 {"qt_calendar_yearedit"_L1, u"年"}};
    // The year and month buttons are named by what they show (2025, 3月).
    for (const auto& [object, name] : names) {
        if (auto* widget = calendar->findChild<QWidget*>(object))
            widget->setAccessibleName(name.toString());
    }

    auto* days = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
    if (!days)
        return;
    days->setProperty(named_grid, true);
    const auto name_month = [calendar, days] {
        days->setAccessibleName(month_name(calendar->yearShown(), calendar->monthShown()));
    };
    name_month();
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, days, name_month);
    // An interface Qt made before, when accessibility was already on, gives way to this one.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(days);
    if (grid && !dynamic_cast<DayGrid*>(grid))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(grid));
}
