#pragma once

#include <functional>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "app/input_blocker.h"
#include "console/run_command.h"
#include "ui/ui_logger.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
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

    App(PrinterLister list_printers, RegisterFunction register_items, QWidget *parent = nullptr);

    // Offered when no installed printer port yields an address: a fixed address of the site.
    static const QString fallback_printer_ip;

    void refresh_ips();
    void on_run();

    QString ip_var() const { return m_ip_var; }
    QComboBox *ip_cb() const { return m_ip_cb; }
    QPushButton *refresh_button() const { return m_refresh_button; }
    QLineEdit *admin_id_entry() const { return m_admin_id; }
    QLineEdit *admin_pw_entry() const { return m_admin_pw; }
    DestinationTable *table() const { return m_table; }
    QPlainTextEdit *log_text() const { return m_log_text; }
    ProgressLog &logger() { return *m_logger; }
    QCheckBox *headful_check() const { return m_headful; }
    QPushButton *run_button() const { return m_run_button; }

private:
    QFrame *build_top_bar();
    QWidget *build_log_frame();
    QFrame *build_bottom_bar();
    void show_ip_choice();
    // The run command; a failure that escapes it (standard output unwritable) becomes its outcome.
    RunOutcome run_guarded(const RunRequest &request);
    void show_outcome(const RunOutcome &outcome);

    PrinterLister m_list_printers;
    RegisterFunction m_register;
    QString m_ip_var;
    QComboBox *m_ip_cb = nullptr;
    QPushButton *m_refresh_button = nullptr;
    QLineEdit *m_admin_id = nullptr;
    QLineEdit *m_admin_pw = nullptr;
    DestinationTable *m_table = nullptr;
    QPlainTextEdit *m_log_text = nullptr;
    std::optional<UILogger> m_logger;
    QCheckBox *m_headful = nullptr;
    QPushButton *m_run_button = nullptr;
    InputBlocker m_input_blocker;
    bool m_running = false;
};

} // namespace tavelin
