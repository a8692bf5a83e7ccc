"""What the running program tells the AT-SPI 2 bus, read with pyatspi as Orca reads it: the window
is a frame named by its title; the hour and minute give the number they show, their range and their
steps; the date's calendar is a window on the bus while it is open, its focused day named. Keys and
clicks go through xdotool, as a person's would."""

import subprocess
import sys
import time

import pyatspi

TITLE = "事故報告書作成アプリ\u3000こもれびメモ"
HOUR = "発生時刻（HH:MM） 時"
MINUTE = "発生時刻（HH:MM） 分"
DATE = "発生日（YYYY-MM-DD）"


class Failure(Exception):
    pass


def wait_for(what, probe, seconds=30):
    """Polls until probe() gives something true; a busy machine answers the bus slowly, and a call
    that fails meanwhile is tried again."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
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
    # The calendar's table of days is searched only when asked for: each cell is a call.
    if skip_tables and node.getRole() == pyatspi.ROLE_TABLE and node.childCount > 40:
        return None
    for child in node:
        if child is not None:
            found = find(child, test, skip_tables)
            if found is not None:
                return found
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "komorebi-memo":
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


def calendar_window(app):
    return find(app, named(pyatspi.ROLE_FRAME, DATE))


def check_calendar(app, window):
    date = find(window, named(pyatspi.ROLE_SPIN_BUTTON, DATE))
    day = int(text_of(date).split("-")[2])
    box = date.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The arrow at the picker's right end opens the calendar.
    xdotool("mousemove", str(box.x + box.width - 6), str(box.y + box.height // 2), "click", "1")
    calendar = wait_for("the calendar as a window of the application", lambda: calendar_window(app))
    days = find(calendar, lambda n: n.getRole() == pyatspi.ROLE_TABLE and n.childCount > 40)
    if days is None:
        raise Failure("no table of days in the calendar")
    focused = wait_for("a focused day", lambda: find(
        days, lambda n: n.getRole() == pyatspi.ROLE_TABLE_CELL and
        n.getState().contains(pyatspi.STATE_FOCUSED), skip_tables=False))
    if focused.name != str(day):
        raise Failure(f"the focused day is named {focused.name!r}, the date is {text_of(date)}")
    xdotool("key", "Escape")
    wait_for("the calendar gone once closed", lambda: calendar_window(app) is None)


def main():
    try:
        app = wait_for("the program on the accessibility bus", application, seconds=60)
        window = check_window(app)
        # Keys go to the window that has the X focus; there is no window manager to give it.
        window_id = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--class", "komorebi-memo"],
            check=True, capture_output=True, text=True).stdout.split()[0]
        xdotool("windowfocus", "--sync", window_id)
        check_hour_steps(check_time_fields(window))
        check_calendar(app, window)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
