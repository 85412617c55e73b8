/*
 * Builds the main window and drives one registration run at a time. The constructor assembles the
 * top bar, the table, the log pane and the bottom bar, then fills the printer list. A press of the
 * run button collects the field values into a PreparedRun, may drop rows already registered, and
 * calls run_guarded, which returns only when the run is over. Events are still pumped during that
 * call, so stop and close requests arrive in the middle of it; they act through m_stop and
 * m_close_after_run, and on_run does the actual closing once the run has returned.
 */
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/window_texts.h"
#include "console/run_command_texts.h"
#include "ui/destination_table.h"
#include "ui/failure_screenshot_dialog.h"
#include "ui/message_box.h"
#include "ui/new_file.h"
#include "ui/padded_layout.h"
#include "ui/text_width.h"

namespace tavelin {

const QString App::fallback_printer_ip = QStringLiteral("192.168.0.250");

namespace {

constexpr int printer_list_chars = 28;
constexpr int admin_field_chars = 12;
constexpr int log_min_lines = 4;
// Pixels added on each side of a button's text, so a text 60 pixels wide asks for 60 + 2 * 14 =
// 88.
constexpr int button_text_margin = 14;

QLineEdit *field_in_chars(QWidget *parent, const QString &text, int chars)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setFixedWidth(line_edit_width_in_chars(*edit, chars));
    return edit;
}

} // namespace

namespace {

// The steady clock is unaffected by changes to the PC's time. Its starting point is arbitrary, so
// only differences between two readings mean anything.
std::chrono::milliseconds steady_now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// The order of the steps matters: the log frame creates m_logger, the bottom bar creates the
// widgets m_run_view is built from, and refresh_ips needs the table, the combo box and the logger
// together.
App::App(PrinterLister list_printers, RegisterFunction register_items, QWidget *parent, RunClock clock)
    : QWidget(parent)
    , m_list_printers(std::move(list_printers))
    , m_register(std::move(register_items))
{
    setWindowTitle(QStringLiteral("Tavelin (다중)"));
    resize(1200, 720);

    auto *sections = new QVBoxLayout(this);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    sections->addWidget(build_top_bar());
    m_table = new DestinationTable(this);
    sections->addWidget(m_table->table_bar());
    // The operator drags the border between the rows and the log; the rows get the larger part.
    m_splitter = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged down to nothing, so the log stays in view.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_table->table_area());
    m_table->add_row();
    m_splitter->addWidget(build_log_frame());
    // The stretch factors share out height gained or lost when the window is resized; the sizes
    // below set the starting split, where only the 600:400 ratio counts.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    m_splitter->setSizes({ 600, 400 });
    sections->addWidget(m_splitter, 1);
    sections->addWidget(build_bottom_bar());
    // Needs the table and the four bottom bar widgets to exist already. An empty `clock` converts
    // to false, which selects steady_now.
    m_run_view.emplace(*m_table, *m_progress_bar, *m_progress_label, *m_run_button, *m_stop_button,
        clock ? std::move(clock) : RunClock(steady_now));
    // Fires during the run's event pumps, which come at least every 50 ms.
    m_run_ticks.setInterval(1000);
    connect(&m_run_ticks, &QTimer::timeout, this, [this] { m_run_view->tick(); });
    connect(m_table->remove_registered_button(), &QPushButton::clicked, this, &App::remove_registered_rows);
    connect(
        m_table, &DestinationTable::noted, this, [this](const QString &line) { m_logger->log_despite_stdout(line); });
    // The blocker consults this while a run is under way, so the answer depends on the state at
    // that moment, such as whether the close question is open.
    m_input_blocker.set_run_exceptions(
        [this](QObject *receiver, QEvent *event) { return takes_input_during_run(receiver, *event); });

    // Comes after all the bars are built, because it widens only buttons that already exist.
    keep_button_padding();
    refresh_ips();
}

// Some styles fit a button to its text's width; a label then touches the frame. The stop button
// takes the room of its longer text, so that the bar does not shift when it changes.
void App::keep_button_padding()
{
    // The search is recursive, so buttons inside the table's widgets are widened too. A button
    // added later, or given a longer text later, is not covered.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        const QString widest = button == m_stop_button ? window_text::stop_heard_button : button->text();
        const int padded = button->fontMetrics().horizontalAdvance(widest) + 2 * button_text_margin;
        // The style's own minimum wins where it is larger, so this can widen a button but not
        // squeeze it.
        button->setMinimumWidth(std::max(button->minimumSizeHint().width(), padded));
    }
}

QFrame *App::build_top_bar()
{
    auto *bar = new QFrame(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    layout->addWidget(new QLabel(QStringLiteral("프린터 IP (설치된 포트에서 자동 수집)"), bar));
    m_ip_cb = new QComboBox(bar);
    m_ip_cb->setEditable(false);
    m_ip_cb->setMinimumContentsLength(printer_list_chars);
    // The width follows the 28 characters set above instead of the longest entry, so a refreshed
    // list does not shift the rest of the bar.
    m_ip_cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    add_padded(layout, m_ip_cb, 8, 8);
    // Handles a choice made by the operator; refresh_ips and show_ip_choice block this signal
    // while they change the box. Index -1 means nothing is selected and leaves the earlier choice
    // standing.
    connect(m_ip_cb, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        // Kept exactly as listed, because show_ip_choice looks the entry up again by its exact
        // text; only the table gets the trimmed form.
        m_ip_var = m_ip_cb->itemText(index);
        m_table->set_printer(m_ip_var.trimmed());
    });

    m_refresh_button = new QPushButton(QStringLiteral("IP 새로고침"), bar);
    add_padded(layout, m_refresh_button, 6, 6);
    connect(m_refresh_button, &QPushButton::clicked, this, &App::refresh_ips);

    layout->addWidget(new QLabel(QStringLiteral("관리자 ID"), bar));
    m_admin_id = field_in_chars(bar, QStringLiteral("admin"), admin_field_chars);
    add_padded(layout, m_admin_id, 6, 6);
    layout->addWidget(new QLabel(QStringLiteral("관리자 PW"), bar));
    m_admin_pw = field_in_chars(bar, QString(), admin_field_chars);
    m_admin_pw->setEchoMode(QLineEdit::Password);
    add_padded(layout, m_admin_pw, 6, 6);
    layout->addStretch(1);
    // The build's version, as tavelin-cli --version and the list of installed programs show it.
    auto *version = new QLabel(window_text::version.arg(QStringLiteral(TAVELIN_VERSION)), bar);
    version->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(version);
    return bar;
}

QWidget *App::build_log_frame()
{
    auto *outer = new QWidget(this);
    auto *outer_layout = new QVBoxLayout(outer);
    outer_layout->setContentsMargins(10, 10, 10, 10);

    auto *frame = new QGroupBox(QStringLiteral("콘솔(진행/에러 로그)"), outer);
    outer_layout->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 10, 10, 10);

    // The view's own bar follows every scrolling of the view, the logger's scroll to the end included.
    m_log_text = new QPlainTextEdit(frame);
    m_log_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks inside a word when it must, so a long text without spaces still fits the pane's
    // width.
    m_log_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_log_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Frame and document margin each count twice, for top and bottom. With a frame of 1, a margin
    // of 4 and a line spacing of 16, the minimum height becomes 4 * 16 + 2 + 8 = 74.
    const int frame_height
        = 2 * m_log_text->frameWidth() + 2 * static_cast<int>(m_log_text->document()->documentMargin());
    m_log_text->setMinimumHeight(log_min_lines * m_log_text->fontMetrics().lineSpacing() + frame_height);
    layout->addWidget(m_log_text);
    m_log_text->setReadOnly(true);
    // The logger writes into this pane, so nothing may log before this point of the construction.
    m_logger.emplace(m_log_text);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_copy_log_button = new QPushButton(window_text::copy_log, frame);
    m_save_log_button = new QPushButton(window_text::save_log, frame);
    actions->addWidget(m_copy_log_button);
    actions->addWidget(m_save_log_button);
    layout->addLayout(actions);
    connect(m_copy_log_button, &QPushButton::clicked, this, &App::copy_log);
    // The file name's time and the log's bytes are both taken at the click, before
    // save_as_new_file is entered; lines logged after that are not in the saved file.
    connect(m_save_log_button, &QPushButton::clicked, this, [this] {
        save_as_new_file(this, window_text::save_log_title,
            QDir(QDir::homePath())
                .filePath(window_text::log_file_name.arg(
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))),
            window_text::log_file_filter, log_file_bytes());
    });
    return outer;
}

QFrame *App::build_bottom_bar()
{
    auto *bar = new QFrame(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 10, 10, 10);
    m_headful = new QCheckBox(QStringLiteral("브라우저 표시(Headful)"), bar);
    m_headful->setChecked(true);
    layout->addWidget(m_headful);
    layout->addSpacing(16);
    // Shown during a run; the label keeps the last run's counts afterwards.
    m_progress_bar = new QProgressBar(bar);
    m_progress_bar->setTextVisible(false);
    m_progress_bar->setFixedWidth(240);
    m_progress_bar->hide();
    layout->addWidget(m_progress_bar);
    m_progress_label = new QLabel(bar);
    layout->addWidget(m_progress_label);
    layout->addStretch(1);
    m_stop_button = new QPushButton(window_text::stop_button, bar);
    m_stop_button->setToolTip(window_text::stop_tooltip);
    m_stop_button->setEnabled(false);
    layout->addWidget(m_stop_button);
    connect(m_stop_button, &QPushButton::clicked, this, &App::on_stop);
    m_run_button = new QPushButton(QStringLiteral("실행(등록 시작)"), bar);
    // Drawn as the window's main button; the window is no dialog, so Enter does not press it.
    m_run_button->setDefault(true);
    layout->addWidget(m_run_button);
    connect(m_run_button, &QPushButton::clicked, this, &App::on_run);
    return bar;
}

// Reloads the list without changing the operator's choice: m_ip_var is set here only while it is
// still empty, on the first load.
void App::refresh_ips()
{
    // An empty lister counts as one that found nothing, which leads to the fallback address. From
    // there on `ips` has at least one entry, as first() below requires.
    QStringList ips = m_list_printers ? m_list_printers() : QStringList();
    const bool fallback = ips.isEmpty();
    if (fallback)
        ips = QStringList { fallback_printer_ip };
    // The empty string also removes the tooltip left by an earlier refresh that had to fall back.
    m_ip_cb->setToolTip(fallback ? window_text::fallback_address.arg(fallback_printer_ip) : QString());
    {
        // Adding items to an empty combo box selects the first one and signals it. Unblocked, a
        // refresh would replace a chosen second entry with the first.
        const QSignalBlocker quiet(m_ip_cb);
        m_ip_cb->clear();
        m_ip_cb->addItems(ips);
    }
    if (m_ip_var.isEmpty())
        m_ip_var = ips.first();
    // The signal that normally passes the address on was blocked, so the table is told directly.
    m_table->set_printer(m_ip_var.trimmed());
    show_ip_choice();
    // Also when standard output is closed or full: the window opens all the same.
    m_logger->log_despite_stdout(QStringLiteral("IP 목록 로드: ") + ips.join(QStringLiteral(", ")));
    // Without this the fixed address reads as a printer found on the PC.
    if (fallback)
        m_logger->log_despite_stdout(window_text::fallback_address.arg(fallback_printer_ip));
}

void App::show_ip_choice()
{
    // Blocked because this only displays m_ip_var; the change handler would treat it as a new
    // choice.
    const QSignalBlocker quiet(m_ip_cb);
    // Yields -1 when the list lacks the choice. Setting that index deselects everything, which
    // lets the placeholder text below show through.
    const int index = m_ip_cb->findText(m_ip_var, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_ip_cb->setCurrentIndex(index);
    // A choice the new list no longer holds stays the choice and is shown as such.
    m_ip_cb->setPlaceholderText(index < 0 ? m_ip_var : QString());
}

void App::on_run()
{
    // The method is public and events are handled during a run, so a nested call has to end here.
    if (m_running)
        return;
    PreparedRun run = prepare_run(
        { { m_ip_var, m_admin_id->text(), m_admin_pw->text() }, m_table->row_values(), m_headful->isChecked() });
    // Copied now so that the outcome box names the printer this run was meant for.
    const QString printer = run.request.sign_in.printer_address;
    // An input problem ends here, before any run state or control has been touched.
    if (run.problem) {
        show_outcome(*run.problem, printer);
        return;
    }
    // Cancelling also leaves everything as it was, since the run state is set up only below.
    switch (ask_registered_again(run)) {
    case Again::Cancel:
        return;
    case Again::SkipRegistered:
        run = without_registered_rows(std::move(run));
        break;
    case Again::All:
        break;
    }
    m_running = true;
    // Clears a stop request left from the previous run, which would otherwise carry over into this
    // one.
    m_stop.reset();
    m_close_after_run = false;
    set_input_controls_enabled(false);
    m_input_blocker.begin_run();
    m_run_ticks.start();
    // Blocks until the run has ended. Stop presses, close requests and timer ticks are handled
    // inside this call.
    const RunOutcome outcome = run_guarded(run);
    m_run_ticks.stop();
    // Input is released before any box opens below, since those boxes need the operator's answer.
    m_input_blocker.end_run();
    m_running = false;
    set_input_controls_enabled(true);
    m_run_view->end(outcome);
    QString took;
    // No items in the outcome means there is no duration to report, so `took` stays empty and the
    // box omits it.
    if (!outcome.items.empty()) {
        took = window_text::took.arg(duration_text(m_run_view->elapsed()));
        m_logger->log_despite_stdout(took);
    }
    // The question has lost its point once the run is over. Rejecting it triggers its finished
    // handler, which does nothing more because m_running is already false.
    if (m_close_question)
        m_close_question->reject();
    // The operator has agreed to close, so no outcome box is shown. With m_running false,
    // closeEvent lets this close through.
    if (m_close_after_run) {
        close();
        return;
    }
    show_outcome(outcome, printer, took);
}

// With 3 of 5 rows registered the box offers to run all, to run the other 2, or to cancel; with 5
// of 5 the middle choice is absent.
App::Again App::ask_registered_again(const PreparedRun &run)
{
    const std::vector<std::size_t> &rows = run.rows;
    const auto registered = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [this](std::size_t row) { return m_table->registered_here(row); }));
    if (registered == 0)
        return Again::All;
    QMessageBox box(QMessageBox::Question, window_text::again_title,
        window_text::again_question.arg(m_table->printer(), QString::number(registered)), QMessageBox::NoButton, this);
    QPushButton *go_on = box.addButton(window_text::go_on, QMessageBox::AcceptRole);
    // Offered only while some row is left to run.
    QPushButton *others
        = registered < rows.size() ? box.addButton(window_text::only_unregistered, QMessageBox::AcceptRole) : nullptr;
    // Cancel is the default, so a stray Enter does not register rows twice.
    box.setDefaultButton(box.addButton(window_text::cancel, QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() == go_on)
        return Again::All;
    if (others && box.clickedButton() == others)
        return Again::SkipRegistered;
    // Reached by the cancel button and also when the box is dismissed without a choice.
    return Again::Cancel;
}

PreparedRun App::without_registered_rows(PreparedRun run) const
{
    // The others keep their rows, so statuses land on them.
    std::vector<std::size_t> registered;
    // Collects table row numbers, not positions within the run. At least one row remains
    // afterwards, because the skip choice is offered only when some row is unregistered.
    std::copy_if(run.rows.begin(), run.rows.end(), std::back_inserter(registered),
        [this](std::size_t row) { return m_table->registered_here(row); });
    return without_rows(std::move(run), registered);
}

// Calls must alternate between false and true. A second false in a row would record the controls
// as already disabled, and they would then stay disabled after the run.
void App::set_input_controls_enabled(bool enabled)
{
    if (!enabled) {
        m_controls_before_run.clear();
        for (QWidget *control :
            std::initializer_list<QWidget *> { m_ip_cb, m_refresh_button, m_admin_id, m_admin_pw, m_headful }) {
            m_controls_before_run.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
    } else {
        // Restores the recorded state instead of enabling everything, so a control that was
        // disabled before the run remains so. The pointer is null if the widget was destroyed
        // meanwhile.
        for (const auto &[control, was_enabled] : m_controls_before_run)
            if (control)
                control->setEnabled(was_enabled);
        m_controls_before_run.clear();
    }
    m_table->set_editable(enabled);
}

void App::copy_log() const
{
    QGuiApplication::clipboard()->setText(m_log_text->toPlainText());
}

QByteArray App::log_file_bytes() const
{
    // The bytes carry no byte order mark, and lines are separated by a bare line feed.
    return m_log_text->toPlainText().toUtf8();
}

void App::on_stop()
{
    // The method can be called without a click, so the button's state is checked here as well.
    if (!m_running || !m_stop_button->isEnabled())
        return;
    m_run_view->stop_requested();
    // run_guarded hands this same m_stop to the run, which is how the request reaches it. The
    // close question uses the same pair of calls, and the line is logged only if both return true.
    if (m_stop.request() && m_stop.take_announcement())
        m_logger->log_despite_stdout(run_text::log_stop_requested);
}

void App::remove_registered_rows()
{
    const std::size_t registered = m_table->registered_row_count();
    // With no registered rows there is nothing to confirm; the removal below still runs and its
    // count is logged.
    if (registered > 0) {
        QMessageBox box(QMessageBox::Question, window_text::remove_registered_title,
            window_text::remove_registered_question.arg(QString::number(registered)), QMessageBox::NoButton, this);
        QPushButton *remove = box.addButton(window_text::remove_registered, QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(window_text::cancel, QMessageBox::RejectRole));
        box.exec();
        if (box.clickedButton() != remove)
            return;
    }
    // The logged number is what the table reports as removed, not the count shown in the question.
    const std::size_t removed = m_table->remove_registered_rows();
    m_logger->log_despite_stdout(window_text::log_registered_removed.arg(QString::number(removed)));
}

void App::closeEvent(QCloseEvent *event)
{
    if (!m_running) {
        QWidget::closeEvent(event);
        return;
    }
    // The run's call is still on the stack beneath this event, so the window has to stay open
    // until on_run closes it.
    event->ignore();
    ask_to_stop_and_close();
}

// Asked without a loop of its own: the run goes on while the question is open.
void App::ask_to_stop_and_close()
{
    // One question at a time, and none once the operator has agreed to close.
    if (m_close_question || m_close_after_run)
        return;
    // Allocated on the heap because open() below returns at once; the box deletes itself when it
    // closes.
    auto *box = new QMessageBox(
        QMessageBox::Question, window_text::close_title, window_text::close_question, QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *yes = box->addButton(window_text::yes, QMessageBox::YesRole);
    box->setDefaultButton(box->addButton(window_text::no, QMessageBox::NoRole));
    connect(box, &QMessageBox::finished, this, [this, box, yes] {
        // Its deletion waits for the event loop the run was started from, so the pointer would keep
        // every later close request from asking.
        m_close_question = nullptr;
        // Besides a "no", this covers the rejection by on_run, which comes after m_running has
        // been cleared. A late answer therefore cannot set the close flag for a run that is over.
        if (box->clickedButton() != yes || !m_running)
            return;
        // Only a note for on_run, which closes the window after the run has returned.
        m_close_after_run = true;
        m_run_view->closing_after_run();
        if (m_stop.request() && m_stop.take_announcement())
            m_logger->log_despite_stdout(run_text::log_stop_requested);
    });
    // Set before the box opens, because takes_input_during_run lets input through to the box only
    // by way of this pointer.
    m_close_question = box;
    box->open();
}

bool App::takes_input_during_run(QObject *receiver, const QEvent &event) const
{
    // Lets the window's close request reach closeEvent, which asks instead of closing.
    if (receiver == this && event.type() == QEvent::Close)
        return true;
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    if (!widget)
        return false;
    if (widget == m_stop_button)
        return true;
    // The box's buttons are separate receivers, so its descendants are accepted as well as the box
    // itself. Without an open question the pointer is null and the answer is false.
    return m_close_question && (widget == m_close_question || m_close_question->isAncestorOf(widget));
}

// The run signs out only after it has gone through; a failure once a wizard had begun leaves the
// console signed in.
bool App::left_signed_in(const RunOutcome &outcome)
{
    // A success, a stop or an input problem does not count, whatever its items say.
    if (outcome.kind != RunOutcome::Kind::Failure && outcome.kind != RunOutcome::Kind::Timeout)
        return false;
    // An item that failed or needs checking is the sign that a wizard had begun. A timeout in
    // which no item has either status yields false.
    return std::any_of(outcome.items.begin(), outcome.items.end(), [](const ItemOutcome &item) {
        return item.status == ItemStatus::Failed || item.status == ItemStatus::NeedsCheck;
    });
}

RunOutcome App::run_guarded(const PreparedRun &run)
{
    // The status column is cleared as the run starts, once the input checks have passed.
    const RegisterFunction register_items
        = [this](const RegistrationRequest &registration, ProgressLog &log, RunProgress &progress) {
              m_run_view->begin(registration.items.size());
              m_register(registration, log, progress);
          };
    try {
        // The run gets plain pointers to members of this window, which works because the call ends
        // before the window goes away.
        return run_command(run, register_items, *m_logger, { &m_stop, &*m_run_view });
    } catch (const std::exception &e) {
        // Turning the exception into an outcome lets on_run carry on with its clean-up: the
        // blocker is released and the controls come back. The item list stays empty, so no
        // duration is shown.
        RunOutcome outcome;
        outcome.kind = RunOutcome::Kind::Failure;
        outcome.title = run_text::title_error;
        outcome.text = QString::fromUtf8(e.what());
        return outcome;
    }
}

void App::show_outcome(const RunOutcome &outcome, const QString &printer, const QString &took)
{
    // A run the operator stopped is an expected end and gets the information icon like a success;
    // every other kind is shown as critical.
    const bool calm = outcome.kind == RunOutcome::Kind::Success || outcome.kind == RunOutcome::Kind::Stopped;
    const QMessageBox::Icon icon = calm ? QMessageBox::Information : QMessageBox::Critical;
    // Up to two lines: the notice that the console is still signed in, then the duration. With
    // neither, the joined text is empty.
    QStringList detail;
    if (left_signed_in(outcome))
        detail << window_text::still_signed_in;
    if (!took.isEmpty())
        detail << took;
    if (outcome.failure_screenshot.isEmpty()) {
        show_plain_box(this, icon, outcome.title, outcome.text, detail.join(QLatin1Char('\n')));
    } else {
        show_plain_box_with_action(
            this, icon, outcome.title, outcome.text, window_text::failure_screenshot,
            [&] {
                FailureScreenshotDialog dialog(outcome.failure_screenshot, printer, outcome.failed_at, this);
                dialog.exec();
            },
            detail.join(QLatin1Char('\n')));
    }
    // The operator sees which row is meant.
    if (outcome.problem_field)
        m_table->bring_to_field(outcome.problem_field->row, outcome.problem_field->field);
}

} // namespace tavelin
