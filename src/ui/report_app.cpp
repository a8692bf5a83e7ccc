#include "ui/report_app.h"

#include "output/output_commands.h"
#include "report/gathering_rules.h"
#include "report/report_error.h"
#include "ui/app_setup.h"
#include "ui/look.h"
#include "ui/qt_report_dialogs.h"
#include "ui/screen_fit.h"
#include "ui/widgets/action_button.h"
#include "ui/widgets/announcement.h"
#include "ui/widgets/refusal_sign.h"
#include "ui/widgets/time_field.h"
#include "ui/widgets/wheel_guard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTime>

using namespace Qt::StringLiterals;

namespace
{

constexpr QStringView window_title = u"事故報告書作成アプリ　こもれびメモ";
constexpr QStringView hint_text =
    u"事実を優先して入力してください。文章整形は出力後でも構いません。";
constexpr QStringView credit_text =
    u"Komorebi Memo — accident reports, written while the facts are fresh";
constexpr int label_characters = 28;

// A label whose text is set once. The layout asks a wrapping label its height for the same width
// many times while the form is built, and QLabel lays its text out anew each time.
class FormLabel : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        if (!m_height || m_width != width) {
            m_height = QLabel::heightForWidth(width);
            m_width = width;
        }
        return *m_height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_height.reset();
        QLabel::changeEvent(event);
    }

private:
    mutable int m_width = 0;
    mutable std::optional<int> m_height;
};

QLabel* make_label(QStringView text, QWidget* parent)
{
    auto* label = new FormLabel(text.toString(), parent);
    apply_label_look(label);
    return label;
}

// The least scrolling of the bar that shows the span [first, last] of the content in the `length`
// that the bar shows; a span longer than that shows its first end, or its last where told.
void scroll_to_show(QScrollBar* bar, int first, int last, int length, bool keep_last = false)
{
    int value = bar->value();
    if (last >= value + length)
        value = last - length + 1;
    if (first < value)
        value = first;
    if (keep_last && last >= value + length)
        value = last - length + 1;
    bar->setValue(value);
}

// Scrolls the view the least that shows the whole input holding `focused` (the input itself or a
// part of it). ensureWidgetVisible() would show only a text input's cursor. In a window narrower
// than the form, an input wider than the view shows its start, where typed text begins, but for a
// drop-down or the date, which show their right end, where the arrow is.
void show_whole(QScrollArea* view, QWidget* focused)
{
    QWidget* content = view->widget();
    if (!focused || !content->isAncestorOf(focused))
        return;
    QWidget* input = focused;
    while (input->parentWidget() != content)
        input = input->parentWidget();
    const QRect box(input->pos(), input->size());
    const QSize shown = view->viewport()->size();
    scroll_to_show(view->verticalScrollBar(), box.top(), box.bottom(), shown.height());
    const bool has_arrow =
        qobject_cast<QComboBox*>(input) || qobject_cast<QAbstractSpinBox*>(input);
    scroll_to_show(view->horizontalScrollBar(), box.left(), box.right(), shown.width(), has_arrow);
}

QHBoxLayout* make_row()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    return row;
}

} // namespace

ReportApp::ReportApp(ReportDialogs* dialogs)
    : m_own_dialogs(dialogs ? nullptr : std::make_unique<QtReportDialogs>(this)),
      m_dialogs(dialogs ? dialogs : m_own_dialogs.get())
{
    setWindowTitle(window_title.toString());
    fit_window_to_screen(this, QSize(800, 720));
    apply_window_look(this);
    // Nothing is focused at start: the window holds focus until the user picks an input.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();

    auto* layout = new QVBoxLayout(this);
    // 16 px around the form area, 16/8 px around the bar: 24 px stand between the two.
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(24);
    // No minimum from the contents: the window gets as small as the window manager lets it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    build_form();
    build_actions();
}

ReportApp::~ReportApp() = default;

bool ReportApp::event(QEvent* event)
{
    // Windows tells every window of new system colours, and Qt then gives the application its new
    // palette: a contrast theme switched on or off while the program runs is followed at once.
    if (event->type() == QEvent::ApplicationPaletteChange)
        follow_contrast_setting(this);
    return QWidget::event(event);
}

void ReportApp::build_form()
{
    auto* form_area = new QWidget(this);
    apply_container_look(form_area);
    auto* area_layout = new QHBoxLayout(form_area);
    area_layout->setContentsMargins(0, 0, 0, 0);

    m_form_view = new QScrollArea(form_area);
    m_form_view->setFrameShape(QFrame::NoFrame);
    m_form_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // In a window narrower than the form, the form keeps its width and scrolls across.
    m_form_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content keeps its natural size: never stretched to the view, never squeezed into it.
    m_form_view->setWidgetResizable(false);
    m_form_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The view itself is no Tab stop: Tab from the start, or round from the bar, reaches the date.
    m_form_view->setFocusPolicy(Qt::NoFocus);
    area_layout->addWidget(m_form_view);
    m_wheel_guard = new WheelGuard(m_form_view);

    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The content follows its own size hint, and the scroll range follows the content.
    rows->setSizeConstraint(QLayout::SetFixedSize);

    const int label_width = label_characters * fontMetrics().horizontalAdvance(u'0');
    for (const Field& field : FIELDS) {
        QHBoxLayout* row = make_row();
        QLabel* label = make_label(field.label, content);
        label->setFixedWidth(label_width);
        // Where a font's digits are narrow beside its Japanese, as in the UI fonts of a Japanese
        // Windows, a label may not fit its box: it wraps inside it rather than lose its end.
        label->setWordWrap(true);
        row->addWidget(label, 0, Qt::AlignVCenter);
        const FieldKind kind = field.kind;
        if (kind == FieldKind::Time) {
            add_time_row(row, content);
        } else {
            QWidget* input = create_input(kind, content);
            input->setObjectName(field.key.toString());
            input->setAccessibleName(field.label.toString());
            label->setBuddy(input);
            row->addWidget(input, 1);
            m_inputs.insert(field.key.toString(), {kind, input});
            if (kind == FieldKind::Date || kind == FieldKind::Category)
                m_wheel_guard->guard(input);
        }
        rows->addLayout(row);
    }

    auto* hint_box = new QVBoxLayout;
    hint_box->setContentsMargins(0, 8, 0, 8);
    hint_box->addWidget(make_label(hint_text, content), 0, Qt::AlignLeft);
    rows->addLayout(hint_box);

    auto* credit_box = new QVBoxLayout;
    credit_box->setContentsMargins(0, 20, 0, 0);
    auto* credit = new QLabel(credit_text.toString(), content);
    QFont credit_font(u"Arial"_s, 9);
    credit_font.setItalic(true);
    credit->setFont(credit_font);
    apply_faint_label_look(credit);
    credit_box->addWidget(credit, 0, Qt::AlignRight);
    rows->addLayout(credit_box);

    m_form_view->setWidget(content);
    // Whatever brings the focus to an input (Tab round from the bar, a click, a mnemonic), the
    // view shows it whole; the view itself follows only Tab moves that start inside it.
    // The view is the context and the capture, not the window: the focus also changes while the
    // window is being destroyed, when only its widgets are left.
    connect(qApp, &QApplication::focusChanged, m_form_view,
            [view = m_form_view](QWidget*, QWidget* now) { show_whole(view, now); });
    layout()->addWidget(form_area);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(form_area, 1);
    // All the height beyond the bar, down to none: in a window too low for both, the bar keeps
    // its own height first.
    form_area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void ReportApp::add_time_row(QBoxLayout* row, QWidget* content)
{
    const QString label = find_field(TIME_KEY)->label.toString();
    const QTime now = QTime::currentTime();
    const struct
    {
        QStringView key;
        int maximum;
        int value;
        QStringView unit;
    } parts[] = {{HOUR_KEY, 23, now.hour(), u"時"}, {MINUTE_KEY, 59, now.minute(), u"分"}};
    for (const auto& part : parts) {
        if (part.key == MINUTE_KEY)
            row->addWidget(make_label(u":", content), 0, Qt::AlignVCenter);
        auto* field = new TimeField(part.maximum, content);
        field->set_number(part.value);
        field->setObjectName(part.key.toString());
        field->setAccessibleName(label + u' ' + part.unit.toString());
        m_wheel_guard->guard(field);
        row->addWidget(field, 0, Qt::AlignVCenter);
        m_inputs.insert(part.key.toString(), {FieldKind::Time, field});
    }
    row->addStretch(1);
}

void ReportApp::build_actions()
{
    auto* bar = new QWidget(this);
    apply_container_look(bar);
    auto* buttons = new QHBoxLayout(bar);
    // 4 px beside each button: 20 px from the window's edges, 8 px between neighbours.
    buttons->setContentsMargins(4, 0, 4, 0);
    buttons->setSpacing(8);
    const auto add_button = [this, bar, buttons](QStringView text, auto command) {
        auto* button = new ActionButton(text.toString(), bar);
        button->setObjectName(text.toString());
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
    };
    for (const OutputFormat& format : OUTPUT_FORMATS)
        add_button(format.button_text, [this, &format] { save_as(format); });
    buttons->addStretch(1);
    add_button(u"クリア", &ReportApp::clear_form);
    layout()->addWidget(bar);
}

ReportRecord ReportApp::gather_data() const
{
    ReportRecord record;
    for (const Field& field : FIELDS) {
        const auto input = m_inputs.constFind(field.key.toString());
        // The time has two inputs of its own, composed below.
        if (input == m_inputs.cend())
            continue;
        const QString raw = raw_value(*input);
        record.insert(field.key.toString(),
                      input->kind == FieldKind::Date ? raw : trim_report_text(raw));
    }
    record.insert(TIME_KEY.toString(),
                  compose_incident_time(raw_value(m_inputs.value(HOUR_KEY.toString())),
                                        raw_value(m_inputs.value(MINUTE_KEY.toString()))));
    return record;
}

std::optional<ReportRecord> ReportApp::gather_for_command()
{
    // A command may start with the focus still in the date (a screen reader presses a button
    // without moving the focus): what is saved is what the date shows.
    for (const FormInput& input : std::as_const(m_inputs))
        finish_input(input);
    try {
        return gather_data();
    } catch (const ReportError& error) {
        // No box, but a sign: the cursor goes to the time field that needs correcting.
        show_time_to_correct(error.description());
        return std::nullopt;
    }
}

void ReportApp::show_time_to_correct(const QString& reason)
{
    for (QStringView key : {HOUR_KEY, MINUTE_KEY}) {
        auto* field = static_cast<TimeField*>(m_inputs.value(key.toString()).widget);
        if (read_time_number(field->typed_text()))
            continue;
        // The reason holds until the text is next edited.
        if (field->accessibleDescription().isEmpty()) {
            connect(
                field->editor(), &QLineEdit::textChanged, field, [field] { clear_refusal(field); },
                Qt::SingleShotConnection);
        }
        m_form_view->ensureWidgetVisible(field);
        // A screen reader reads the reason with the field as the focus lands, so it is given first.
        show_refusal(field, reason, Heard::ByFocus);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        announce_at_focus(field, reason);
        return;
    }
}

void ReportApp::save_as(const OutputFormat& format)
{
    if (const auto record = gather_for_command())
        run_output(format, *record, *m_dialogs, m_last_folders[format.suffix.toString()]);
}

void ReportApp::clear_form()
{
    for (const FormInput& input : std::as_const(m_inputs))
        reset_input(input);
}
