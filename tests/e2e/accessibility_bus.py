"""What the running program tells the AT-SPI 2 bus, read with pyatspi as Orca reads it: the window
is a frame named by its title; the hour and minute give the number they show, their range and their
steps, and no value while they hold no number; a refused save tells why in the field it focuses;
Clear leaves no reason of a refusal on the date or the hour, and no balloon;
the date's calendar is a window on the bus while it is open, its buttons named and each day named
by its whole date; Alt+Up closes it and gives the focus back to the date. Keys and clicks go
through xdotool, as a person's would.

Usage: accessibility_bus.py TITLE NAME   the window's title and the program's name (session.sh's)"""

import datetime
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE, NAME = sys.argv[1:]
HOUR = "発生時刻（HH:MM） 時"
MINUTE = "発生時刻（HH:MM） 分"
DATE = "発生日（YYYY-MM-DD）"
SAVE = "CSVに保存"
WEEKDAYS = ("月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日")

# Every object that a focus event named, in order, with the name it had then, as a reader hears
# them.
focus_events = []


def on_focus(event):
    if event.detail1:
        try:
            name = event.source.name
        except GLib.Error:  # gone since
            name = None
        focus_events.append((event.source, name))


def heard():
    return [name for _, name in focus_events[-3:]]


class Failure(Exception):
    pass


def wait_for(what, probe, seconds=30):
    """Polls until probe() gives something true; a busy machine answers the bus slowly, and a call
    that fails meanwhile is tried again."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        # Events come in as the main loop runs; a reader runs one, this script turns it by hand.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # the bus or the program not ready yet
            last = error
        time.sleep(0.2)
    raise Failure(f"{what} (last error: {last})" if last else what)


def find(node, test, skip_tables=True):
    if test(node):
        return node
    # The calendar's days are searched only when asked for: each cell is a call.
    if skip_tables and node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST) and \
            node.childCount > 40:
        return None
    for child in node:
        if child is not None:
            found = find(child, test, skip_tables)
            if found is not None:
                return found
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == NAME:
            return app
    return None


def named(role, name):
    return lambda node: node.getRole() == role and node.name == name


def text_of(node):
    return node.queryText().getText(0, -1)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def check_window(app):
    window = wait_for("the window as a child of the application",
                      lambda: find(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME and
                                   n.name == TITLE))
    if window.getRoleName() != "frame":
        raise Failure(f"the window's role is {window.getRoleName()}")
    return window


def check_time_fields(window):
    for name, maximum in ((HOUR, 23), (MINUTE, 59)):
        field = wait_for(f"the spin button {name}",
                         lambda: find(window, named(pyatspi.ROLE_SPIN_BUTTON, name)))
        value = field.queryValue()
        shown = text_of(field)
        if value.currentValue != int(shown):
            raise Failure(f"{name} shows {shown!r} and gives {value.currentValue}")
        if (value.minimumValue, value.maximumValue) != (0, maximum):
            raise Failure(f"{name} gives the range {value.minimumValue}..{value.maximumValue}")
    return find(window, named(pyatspi.ROLE_SPIN_BUTTON, HOUR))


def shows(field, number):
    return lambda: field.queryValue().currentValue == number and text_of(field) == f"{number:02}"


def check_hour_steps(hour):
    hour.queryComponent().grabFocus()
    wait_for("the hour's focus", lambda: hour.getState().contains(pyatspi.STATE_FOCUSED))
    # A value set through the bus shows as the arrows would show it.
    hour.queryValue().currentValue = 7
    wait_for("the hour set to 7 through the bus", shows(hour, 7))
    xdotool("key", "Up")
    wait_for(f"the hour after Up: {text_of(hour)!r}", shows(hour, 8))
    action = hour.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Increase" not in names:
        raise Failure(f"the hour's actions are {names}")
    action.doAction(names.index("Increase"))
    wait_for(f"the hour after Increase: {text_of(hour)!r}", shows(hour, 9))


def fresh_interfaces(node):
    """The interfaces the object offers now: libatspi keeps the list it first read for the object's
    whole life, so this is what a reader meeting the object now gets."""
    node.clear_cache()
    return node.get_interfaces()


def check_hour_without_number(window, hour):
    hour.queryEditableText().setTextContents("abc")
    wait_for(f"the hour holding abc: {text_of(hour)!r}", lambda: text_of(hour) == "abc")
    # No number, no value: a reader reads the text, never a 0.
    interfaces = fresh_interfaces(hour)
    if "Value" in interfaces:
        raise Failure(f"the hour holding abc gives the value {hour.queryValue().currentValue}")
    if "Text" not in interfaces:
        raise Failure(f"the hour holding abc offers {interfaces}")

    # A save refused for it focuses it, and it says why.
    date = find(window, named(pyatspi.ROLE_SPIN_BUTTON, DATE))
    date.queryComponent().grabFocus()
    wait_for("the date's focus", lambda: date.getState().contains(pyatspi.STATE_FOCUSED))
    save = find(window, named(pyatspi.ROLE_PUSH_BUTTON, SAVE))
    action = save.queryAction()
    action.doAction(0)
    wait_for("the hour focused by the refused save",
             lambda: hour.getState().contains(pyatspi.STATE_FOCUSED))
    reason = '発生時刻の「時」は数字で入力してください（"abc"）。'
    wait_for(f"the hour saying why: {hour.description!r}", lambda: hour.description == reason)
    if not focus_events or focus_events[-1][0] != hour:
        raise Failure("no focus event for the hour after the refused save")

    # A number typed over it takes the reason away and brings the value back.
    xdotool("type", "12")
    wait_for(f"the hour after typing 12: {text_of(hour)!r}", lambda: text_of(hour) == "12")
    wait_for(f"the hour's reason gone: {hour.description!r}", lambda: hour.description == "")
    if "Value" not in fresh_interfaces(hour) or hour.queryValue().currentValue != 12:
        raise Failure("the hour holding 12 gives no value 12")


def shown_notifications(app):
    """The notifications that show now: a refusal's balloon while it announces itself."""
    found = []

    def walk(node):
        if node is None:
            return
        role = node.getRole()
        if role == pyatspi.ROLE_NOTIFICATION and node.getState().contains(pyatspi.STATE_SHOWING):
            found.append(node.name)
        # The calendar's days and the text areas' insides hold no notification.
        if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TEXT):
            return
        for child in node:
            walk(child)

    walk(app)
    return found


def check_clear_leaves_no_reason(app, window):
    """After a refused paste and Clear, the date says nothing of the last report, whether or not
    Clear changed its value; so does the hour after a refused save."""
    date = find(window, named(pyatspi.ROLE_SPIN_BUTTON, DATE))
    hour = find(window, named(pyatspi.ROLE_SPIN_BUTTON, HOUR))
    clear = find(window, named(pyatspi.ROLE_PUSH_BUTTON, "クリア"))
    clear.queryAction().doAction(0)
    date.queryComponent().grabFocus()
    wait_for("the date's focus", lambda: date.getState().contains(pyatspi.STATE_FOCUSED))
    # Today's date, which Clear sets again: its value does not change. The clipboard is served by
    # xclip once it has forked; on a busy machine the first paste may come before, and is tried again.
    reason = "2025年3月7日は金曜日です。"
    for attempt in range(3):
        subprocess.run(["xclip", "-selection", "clipboard"], input="2025年3月7日（月）".encode(),
                       check=True)
        time.sleep(0.5)
        xdotool("key", "ctrl+v")
        try:
            wait_for("the date saying why", lambda: date.description == reason, seconds=10)
            break
        except Failure:
            if attempt == 2:
                raise Failure(f"the date saying why: {date.description!r}")
    wait_for("the reason shown", lambda: shown_notifications(app) == [reason])
    clear.queryAction().doAction(0)
    wait_for(f"the date's reason gone after Clear: {date.description!r}",
             lambda: date.description == "")
    wait_for(f"no balloon after Clear: {shown_notifications(app)}",
             lambda: shown_notifications(app) == [])

    hour.queryEditableText().setTextContents("abc")
    find(window, named(pyatspi.ROLE_PUSH_BUTTON, SAVE)).queryAction().doAction(0)
    wait_for(f"the hour saying why: {hour.description!r}", lambda: hour.description != "")
    clear.queryAction().doAction(0)
    wait_for(f"the hour's reason gone after Clear: {hour.description!r}",
             lambda: hour.description == "")


def calendar_window(app):
    return find(app, named(pyatspi.ROLE_FRAME, DATE + "のカレンダー"))


def day_name(day):
    return f"{day.year}年{day.month}月{day.day}日 {WEEKDAYS[day.weekday()]}"


def next_month(day):
    """The same day a month on, or the month's last, as Page Down moves."""
    year, month = divmod(day.year * 12 + day.month, 12)
    first_after = datetime.date(year + (month + 1) // 12, (month + 1) % 12 + 1, 1)
    last = (first_after - datetime.timedelta(days=1)).day
    return datetime.date(year, month + 1, min(day.day, last))


def open_calendar(app, date):
    box = date.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The arrow at the picker's right end opens the calendar.
    xdotool("mousemove", str(box.x + box.width - 6), str(box.y + box.height // 2), "click", "1")
    return wait_for("the calendar as a window of the application", lambda: calendar_window(app))


def last_focus_named(name):
    return lambda: focus_events and focus_events[-1][1] == name


def check_calendar(app, window):
    date = find(window, named(pyatspi.ROLE_SPIN_BUTTON, DATE))
    shown = datetime.date.fromisoformat(text_of(date))
    calendar = open_calendar(app, date)
    if find(calendar, named(pyatspi.ROLE_PUSH_BUTTON, "次の月")) is None:
        raise Failure("no button named 次の月 in the calendar")
    month = f"{shown.year}年{shown.month}月"
    days = find(calendar, named(pyatspi.ROLE_LIST, month))
    if days is None:
        raise Failure(f"no table of days named {month} in the calendar")
    focused = wait_for("a focused day", lambda: find(
        days, lambda n: n.getRole() == pyatspi.ROLE_LIST_ITEM and
        n.getState().contains(pyatspi.STATE_FOCUSED), skip_tables=False))
    if focused.name != day_name(shown):
        raise Failure(f"the focused day is named {focused.name!r}, the date is {text_of(date)}")
    # Each move is heard with the whole date, the next month's too.
    after_right = shown + datetime.timedelta(days=1)
    for key, day in (("Right", after_right), ("Page_Down", next_month(after_right))):
        xdotool("key", key)
        wait_for(f"a focus event naming {day_name(day)} after {key} (last: {heard()})",
                 last_focus_named(day_name(day)))
    xdotool("key", "Escape")
    wait_for("the calendar gone once closed", lambda: calendar_window(app) is None)


def check_alt_up_closes_calendar(app, window):
    date = find(window, named(pyatspi.ROLE_SPIN_BUTTON, DATE))
    open_calendar(app, date)
    xdotool("key", "alt+Up")
    wait_for("the calendar closed by Alt+Up", lambda: calendar_window(app) is None)
    # The reader's focus ends on the date input, and stays there.
    wait_for(f"the last focus event on the date input (last: {heard()})",
             lambda: focus_events and focus_events[-1][0] == date)
    time.sleep(0.5)
    wait_for(f"the last focus event still on the date input (last: {heard()})",
             lambda: focus_events[-1][0] == date, 1)


def main():
    failures = []
    try:
        app = wait_for("the program on the accessibility bus", application, seconds=60)
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        window = check_window(app)
        # Keys go to the window that has the X focus; there is no window manager to give it.
        window_id = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--class", NAME],
            check=True, capture_output=True, text=True).stdout.split()[0]
        xdotool("windowfocus", "--sync", window_id)
        hour = check_time_fields(window)
        check_hour_steps(hour)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    # The rest stand apart: each is told, whichever fails.
    for check in (lambda: check_hour_without_number(window, hour),
                  lambda: check_clear_leaves_no_reason(app, window),
                  lambda: check_calendar(app, window),
                  lambda: check_alt_up_closes_calendar(app, window)):
        try:
            check()
        except Failure as failure:
            failures.append(failure)
            print(f"FAIL: {failure}", file=sys.stderr)
            if calendar_window(app) is not None:
                xdotool("key", "Escape")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
