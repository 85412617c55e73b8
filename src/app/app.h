#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QPointer>

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "app/input_blocker.h"
#include "app/run_view.h"
#include "console/run_command.h"
#include "console/stop_request.h"
#include "ui/ui_logger.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QPushButton;

namespace tavelin {

class DestinationTable;

// The program's one window: printer choice, administrator credentials, the destination table, the
// progress log pane and the run command.
class App final : public QWidget
{
    Q_OBJECT

public:
    // Lists the printer addresses installed on the PC (get_installed_printer_ips in the product).
    using PrinterLister = std::function<QStringList()>;

    // `clock` measures the runs; the steady clock unless given.
    App(PrinterLister list_printers, RegisterFunction register_items, QWidget *parent = nullptr, RunClock clock = {});

    // Offered when no installed printer port yields an address: a fixed address of the site.
    static const QString fallback_printer_ip;

    void refresh_ips();
    void on_run();
    // The "중지" button: the run ends after the item in progress, with its sign-out.
    void on_stop();
    // "등록된 행 삭제".
    void remove_registered_rows();

    QString ip_var() const { return m_ip_var; }
    QComboBox *ip_cb() const { return m_ip_cb; }
    QPushButton *refresh_button() const { return m_refresh_button; }
    QLineEdit *admin_id_field() const { return m_admin_id; }
    QLineEdit *admin_pw_field() const { return m_admin_pw; }
    DestinationTable *table() const { return m_table; }
    QPlainTextEdit *log_text() const { return m_log_text; }
    ProgressLog &logger() { return *m_logger; }
    QCheckBox *headful_check() const { return m_headful; }
    QPushButton *run_button() const { return m_run_button; }
    QPushButton *copy_log_button() const { return m_copy_log_button; }
    QPushButton *save_log_button() const { return m_save_log_button; }
    // "로그 복사": the pane's text on the clipboard.
    void copy_log() const;
    // What "로그 저장…" writes: the pane's text in UTF-8.
    QByteArray log_file_bytes() const;
    QSplitter *splitter() const { return m_splitter; }
    QPushButton *stop_button() const { return m_stop_button; }
    QProgressBar *progress_bar() const { return m_progress_bar; }
    QLabel *progress_label() const { return m_progress_label; }
    bool running() const { return m_running; }

protected:
    // During a run, asks whether to stop and close once the run has ended.
    void closeEvent(QCloseEvent *event) override;

private:
    QFrame *build_top_bar();
    QWidget *build_log_frame();
    QFrame *build_bottom_bar();
    void show_ip_choice();
    void keep_button_padding();
    enum class Again { All, SkipRegistered, Cancel };
    // Asks before registering again rows already registered on the chosen printer with these values.
    Again ask_registered_again(const PreparedRun &run);
    // `run` without the rows registered on the chosen printer with the values they hold now.
    PreparedRun without_registered_rows(PreparedRun run) const;
    // The run command; a failure that escapes it (standard output unwritable) becomes its outcome.
    RunOutcome run_guarded(const PreparedRun &run);
    // The box of a run's outcome; one of a failure that left a screenshot offers to show it.
    // `took` says how long the run took; empty when none started.
    void show_outcome(const RunOutcome &outcome, const QString &printer, const QString &took = {});
    static bool left_signed_in(const RunOutcome &outcome);
    void ask_to_stop_and_close();
    bool takes_input_during_run(QObject *receiver, const QEvent &event) const;
    // The controls that take no input during a run look it, and come back as they were.
    void set_input_controls_enabled(bool enabled);

    PrinterLister m_list_printers;
    RegisterFunction m_register;
    QString m_ip_var;
    QComboBox *m_ip_cb = nullptr;
    QPushButton *m_refresh_button = nullptr;
    QLineEdit *m_admin_id = nullptr;
    QLineEdit *m_admin_pw = nullptr;
    DestinationTable *m_table = nullptr;
    QSplitter *m_splitter = nullptr;
    QPlainTextEdit *m_log_text = nullptr;
    std::optional<UILogger> m_logger;
    QPushButton *m_copy_log_button = nullptr;
    QPushButton *m_save_log_button = nullptr;
    QCheckBox *m_headful = nullptr;
    QPushButton *m_run_button = nullptr;
    QPushButton *m_stop_button = nullptr;
    QProgressBar *m_progress_bar = nullptr;
    QLabel *m_progress_label = nullptr;
    std::optional<RunView> m_run_view;
    QTimer m_run_ticks;
    InputBlocker m_input_blocker;
    StopRequest m_stop;
    QPointer<QMessageBox> m_close_question;
    bool m_close_after_run = false;
    bool m_running = false;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_controls_before_run;
};

} // namespace tavelin
