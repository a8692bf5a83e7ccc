"""What the Windows program handed UI Automation, judged from the log that the recorder
(tests/uia/uia_recorder.cpp) wrote under Wine while uia_under_wine.sh drove the program from the
keyboard: one JSON object a line for each event, property change and notification Qt raised, with
the element's name, control type, value and parent and the title of the window that was active.

The run's record (RECORD) holds, a line each, tab-separated: `step NAME START END`, the log's lines
START (counted from 0) up to END being those recorded for that step's keys, and `fact NAME VALUE`,
what the script saw for itself (what the date held, which window had the focus).

    uia_log.py judge LOG RECORD      one PASS or FAIL line per check, with what was recorded;
                                     1 if any failed
    uia_log.py text NAME             one of the texts below, for the script to type or look for
    uia_log.py last-focus LOG FROM   the name of the last element focused after line FROM
"""

import datetime
import json
import sys

# Every text the run types or compares, here alone.
TEXTS = {
    "TITLE": "事故報告書作成アプリ\u3000こもれびメモ",
    "DATE": "発生日（YYYY-MM-DD）",
    "HOUR": "発生時刻（HH:MM） 時",
    "SAVE": "CSVに保存",
    "TYPED_DATE": "2025-03-07",
    "LETTER": "a",
    "PASTED": "2025年2月30日",
    "HOUR_TEXT": "abc",
}
LETTER_REASON = f"「{TEXTS['LETTER']}」は日付に入力できません。数字と「-」「/」「.」で入力してください。"
PASTED_REASON = f"{TEXTS['PASTED']}という日はありません。"
HOUR_REASON = f'発生時刻の「時」は数字で入力してください（"{TEXTS["HOUR_TEXT"]}"）。'
CALENDAR_TITLE = "発生日（YYYY-MM-DD）のカレンダー"
WEEKDAYS = ("月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日")
# The calendar's year field, as Qt names the object, which gives its automation id.
YEAR_EDITOR = "qt_calendar_yearedit"

FOCUS = "AutomationFocusChanged"
TEXT_CHANGED = "Text_TextChanged"


def read_log(path):
    lines = []
    with open(path, encoding="utf-8") as log:
        for number, text in enumerate(log):
            try:
                record = json.loads(text)
            except ValueError:
                record = {"kind": "unreadable", "text": text.rstrip("\n")}
            record["line"] = number
            lines.append(record)
    return lines


def read_record(path):
    steps, facts = {}, {}
    with open(path, encoding="utf-8") as record:
        for text in record:
            fields = text.rstrip("\n").split("\t")
            if fields[0] == "step" and len(fields) == 4:
                steps[fields[1]] = (int(fields[2]), int(fields[3]))
            elif fields[0] == "fact" and len(fields) == 3:
                facts[fields[1]] = fields[2]
    return steps, facts


class Run:
    def __init__(self, log, steps, facts):
        self.log, self.steps, self.facts = log, steps, facts

    def step(self, name):
        """The lines recorded for a step; none for a step the script never reached."""
        if name not in self.steps:
            return []
        start, end = self.steps[name]
        return self.log[start:end]


def is_focus(line):
    return line.get("kind") == "event" and line.get("event") == FOCUS


def focuses(lines):
    return [line for line in lines if is_focus(line)]


def notifications(lines):
    return [line for line in lines if line.get("kind") == "notification"]


def shown(line):
    """A line as the report shows it: the log's own text, without the line number."""
    fields = {key: value for key, value in line.items() if key != "line"}
    return f"    | {line['line'] + 1}: {json.dumps(fields, ensure_ascii=False)}"


def element(line):
    return (f"{line.get('control_type')} {line.get('name')!r} in "
            f"{line.get('parent_control_type')} {line.get('parent_name')!r}")


def month_name(day):
    return f"{day.year}年{day.month}月"


def day_name(day):
    return f"{day.year}年{day.month}月{day.day}日 {WEEKDAYS[day.weekday()]}"


def month_later(day):
    """The same day a month on, or that month's last, as Page Down moves in the calendar."""
    year, month = (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)
    first_after = (datetime.date(year + 1, 1, 1) if month == 12 else
                   datetime.date(year, month + 1, 1))
    last = (first_after - datetime.timedelta(days=1)).day
    return datetime.date(year, month, min(day.day, last))


def is_day(line, day):
    return (is_focus(line) and line.get("control_type") == "ListItem" and
            line.get("name") == day_name(day) and line.get("parent_control_type") == "List" and
            line.get("parent_name") == month_name(day))


def held_date(run, fact):
    try:
        return datetime.date.fromisoformat(run.facts.get(fact, ""))
    except ValueError:
        return None


# Each check gives (passed, what was recorded, the lines to show).

def check_focus_by_tab(run):
    """a. Tab into the form: a focus event on the date input, named by its label; Tab again: on the
    hour."""
    problems, lines = [], []
    for step, name in (("tab_into_form", TEXTS["DATE"]), ("tab_to_hour", TEXTS["HOUR"])):
        focused = focuses(run.step(step))
        lines += run.step(step)
        if not focused:
            problems.append(f"{step}: no focus event")
        elif focused[-1].get("name") != name:
            problems.append(f"{step}: the focus ended on {element(focused[-1])}, not {name!r}")
    told = "; ".join(f"{step}: " + ", ".join(element(f) for f in focuses(run.step(step)))
                     for step in ("tab_into_form", "tab_to_hour"))
    return not problems, "; ".join(problems) or told, lines


def date_text_events(lines):
    """Text changes and value changes of the date input or of anything inside it."""
    date = TEXTS["DATE"]
    found = []
    for line in lines:
        if date not in (line.get("name"), line.get("parent_name")):
            continue
        if line.get("kind") == "event" and line.get("event") == TEXT_CHANGED:
            found.append((line, line.get("value")))
        elif line.get("kind") == "property" and line.get("property") == "ValueValue":
            found.append((line, line.get("new")))
    return found


def one_notification(lines, text):
    told = notifications(lines)
    texts = [line.get("text") for line in told]
    if texts == [text]:
        return None
    return f"{len(told)} notification(s) {texts}, not one {text!r}"


def check_letter_refused(run):
    """b. A letter typed into the date: one notification saying why, and the date's text never other
    than the date it holds."""
    lines = run.step("letter")
    problems = []
    if "letter" not in run.steps:
        return False, "the step was never reached", []
    if problem := one_notification(lines, LETTER_REASON):
        problems.append(problem)
    date = run.facts.get("date", "")
    changed = [(line, value) for line, value in date_text_events(lines) if value != date]
    if changed:
        problems.append(f"{len(changed)} text or value event(s) of the date with a text other than "
                        f"{date!r}: {[value for _, value in changed]}")
    return not problems, "; ".join(problems) or f"one notification, the date's text {date!r}", lines


def check_paste_refused(run):
    """c. A date with no such day pasted into the date: one notification saying so."""
    lines = run.step("paste")
    if "paste" not in run.steps:
        return False, "the step was never reached", []
    problem = one_notification(lines, PASTED_REASON)
    return problem is None, problem or "one notification", lines


def check_save_refused(run):
    """d. CSVに保存 pressed from the keyboard with abc in the hour: one notification with the hour's
    reason, and no dialog."""
    lines = run.step("save")
    if "save" not in run.steps:
        return False, "the step was never reached", []
    problems = []
    if problem := one_notification(lines, HOUR_REASON):
        problems.append(problem)
    focused = run.facts.get("focused_after_save", "")
    if focused != TEXTS["TITLE"]:
        problems.append(f"a window {focused!r} had the focus after the press")
    others = sorted({line.get("window") for line in lines} - {TEXTS["TITLE"]})
    if others:
        problems.append(f"lines recorded with another window active: {others}")
    return not problems, "; ".join(problems) or "one notification, no dialog", lines


def is_window_opened(line):
    return (line.get("kind") == "event" and line.get("event") == "Window_WindowOpened" and
            line.get("control_type") == "Window")


def check_calendar_opens(run):
    """e. Alt+Down in the date: the first thing told is the focus on the date's day, a list item
    named with its whole date, in a list named by its month. Only the calendar's window, told opened, may
    come before it: anything else (an unnamed item, the year field, a day by its number alone) is
    heard before the day."""
    day = held_date(run, "calendar_date")
    lines = run.step("calendar")
    if day is None:
        return False, f"the date held {run.facts.get('calendar_date')!r}, no date", lines
    focused = [i for i, line in enumerate(lines) if is_focus(line)]
    if not focused:
        return False, f"no focus event; expected {day_name(day)!r} in {month_name(day)!r}", lines
    first = lines[focused[0]]
    problems = []
    if not is_day(first, day):
        problems.append(f"the first focus is on {element(first)}; expected ListItem "
                        f"{day_name(day)!r} in List {month_name(day)!r}")
    before = [line for line in lines[:focused[0]] if not is_window_opened(line)]
    if before:
        unnamed = sum(1 for line in before if not line.get("name"))
        year = sum(1 for line in before if YEAR_EDITOR in line.get("automation_id", ""))
        told = "; ".join(f"{line.get('event') or line.get('kind')} of {element(line)}"
                         for line in before)
        problems.append(f"{len(before)} line(s) before it ({unnamed} from an element with no name, "
                        f"{year} from the year field): {told}")
    return not problems, "; ".join(problems) or element(first), lines


def check_calendar_moves(run, step, key, day):
    lines = run.step(step)
    focused = focuses(lines)
    expected = f"ListItem {day_name(day)!r} in List {month_name(day)!r}"
    if len(focused) == 1 and is_day(focused[0], day):
        return True, element(focused[0]), lines
    told = ", ".join(element(line) for line in focused) or "none"
    return False, (f"{len(focused)} focus event(s) after {key} ({told}); "
                   f"expected one, on {expected}"), lines


def check_calendar_right(run):
    """e. Right in the calendar: one focus event, on the next day."""
    day = held_date(run, "calendar_date")
    if day is None:
        return False, "no date to start from", []
    return check_calendar_moves(run, "right", "Right", day + datetime.timedelta(days=1))


def check_calendar_page_down(run):
    """e. Page Down in the calendar: one focus event, on the same day a month later."""
    day = held_date(run, "calendar_date")
    if day is None:
        return False, "no date to start from", []
    return check_calendar_moves(run, "page_down", "Page Down",
                                month_later(day + datetime.timedelta(days=1)))


def check_calendar_title(run):
    """e. While the calendar is open, the window that shows its days is titled in Japanese by the
    date input it sets, and a reader's root for it has that name too. (Qt's popups are never the
    active window, so the window is the one found at the day.)"""
    lines = [line for step in ("calendar", "right", "page_down") for line in run.step(step)]
    focused = focuses(lines)
    shown_in = sorted({line.get("shown_in", "") for line in focused})
    roots = sorted({line.get("root_name", "") for line in focused})
    if focused and shown_in == [CALENDAR_TITLE] and roots == [CALENDAR_TITLE]:
        return True, CALENDAR_TITLE, focused
    return False, f"the days were shown in windows titled {shown_in}, in a root named {roots}, " \
        f"not {CALENDAR_TITLE!r}", focused


def check_calendar_escape(run):
    """e. Escape closes the calendar: the focus is told back on the date, in the program's
    window."""
    lines = run.step("escape")
    focused = focuses(lines)
    if (focused and focused[-1].get("name") == TEXTS["DATE"] and
            focused[-1].get("window") == TEXTS["TITLE"]):
        return True, element(focused[-1]), lines
    told = ", ".join(f"{element(line)} in window {line.get('window')!r}" for line in focused)
    return False, f"after Escape: {told or 'no focus event'}", lines


CHECKS = (
    ("a. Tab into the form: the date, then the hour, by name", check_focus_by_tab),
    ("b. a letter typed into the date: told once, the date's text untouched", check_letter_refused),
    ("c. 2025年2月30日 pasted into the date: told once", check_paste_refused),
    ("d. CSVに保存 from the keyboard with abc in the hour: told once, no dialog", check_save_refused),
    ("e. Alt+Down: the date's day focused first, by its whole date, in its month",
     check_calendar_opens),
    ("e. Right in the calendar: one focus event, the next day", check_calendar_right),
    ("e. Page Down in the calendar: one focus event, a month later", check_calendar_page_down),
    ("e. the calendar's window named in Japanese by the date input", check_calendar_title),
    ("e. Escape: the focus back on the date", check_calendar_escape),
)


def judge(log_path, record_path):
    log = read_log(log_path)
    steps, facts = read_record(record_path)
    run = Run(log, steps, facts)
    print(f"{len(log)} lines recorded; the date held {facts.get('date')!r}, "
          f"{facts.get('calendar_date')!r} when the calendar opened")
    failed = 0
    for title, check in CHECKS:
        passed, told, lines = check(run)
        print(f"{'PASS' if passed else 'FAIL'}: {title}: {told}")
        if not passed:
            failed += 1
            for line in lines:
                print(shown(line))
            if not lines:
                print("    | (nothing recorded for it)")
    print(f"{len(CHECKS) - failed} passed, {failed} failed")
    return 1 if failed else 0


def last_focus(log_path, start):
    try:
        focused = focuses(read_log(log_path)[start:])
    except FileNotFoundError:
        focused = []
    print(focused[-1].get("name", "") if focused else "")
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "judge":
        return judge(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "text" and argv[2] in TEXTS:
        print(TEXTS[argv[2]])
        return 0
    if len(argv) == 4 and argv[1] == "last-focus":
        return last_focus(argv[2], int(argv[3]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
