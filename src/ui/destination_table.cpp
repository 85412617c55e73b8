#include "ui/destination_table.h"

#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/csv_import.h"
#include "ui/padded_layout.h"
#include "ui/row_fields.h"
#include "ui/row_record.h"
#include "ui/status_cell.h"
#include "ui/table_paste.h"
#include "ui/text_width.h"

namespace tavelin {

const QString DestinationTable::default_ftp_host = QStringLiteral("192.168.0.10");

RowValues DestinationTable::initial_row_values()
{
    // Filled by position: name, host, port, user, password and its confirmation, the order
    // row_values uses too.
    return { QString(), default_ftp_host, QStringLiteral("21"), QStringLiteral("anonymous"), QString(), QString() };
}

namespace {

constexpr int canvas_height = 260;
constexpr int min_canvas_height = 80;
constexpr int header_pad = 3;
constexpr int field_pad = 3;
constexpr int check_pad = 4;
constexpr int number_right_pad = 6;
constexpr int row_gap = 2;
constexpr int header_gap_below = 6;
constexpr int status_cell_frame = 20; // padding 2 × 3, border 1 and 4, the label's own margins

struct Column
{
    const char16_t *header;
    // In characters, not pixels; the text width helpers convert it for the font in use.
    int chars;
};

// The header and every row are separate grids: the cells line up because both sides take their
// widths from this one table.
constexpr std::array<Column, 9> columns { {
    { u"선택", 6 },
    { u"#", 3 },
    { u"이름", 18 },
    { u"FTP 서버 IP", 22 },
    { u"포트", 6 },
    { u"계정", 14 },
    { u"암호", 14 },
    { u"암호확인", 14 },
    { u"상태", 10 },
} };
constexpr int first_field_column = 2;
// An index into `columns`, like the literals 2 to 7 in append_row; all of them must follow a
// change in the column order.
constexpr std::size_t status_column = 8;

// Width of a column's content: header labels match the widgets below them, so that the padding
// around both adds up to the same cell width.
int column_content_width(std::size_t column, const QWidget &reference)
{
    if (column == 0) {
        const QCheckBox check;
        return std::max(
            text_width_in_chars(reference, columns[0].chars), check.sizeHint().width() + 2 * (check_pad - header_pad));
    }
    if (column == 1)
        return text_width_in_chars(reference, columns[1].chars) + number_right_pad - 2 * header_pad;
    // Room for the longest status with the cell's padding and border (the bar of "진행 중" included).
    if (column == status_column)
        return std::max(text_width_in_chars(reference, columns[column].chars),
            reference.fontMetrics().horizontalAdvance(StatusCell::longest_text()) + status_cell_frame);
    const QLineEdit edit;
    return line_edit_width_in_chars(edit, columns[column].chars);
}

QHBoxLayout *bare_row_layout(QWidget *owner, int top, int bottom)
{
    // With the layout's own margins and spacing at 0, add_padded alone decides the horizontal
    // gaps, on which the column widths rely.
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, top, 0, bottom);
    layout->setSpacing(0);
    return layout;
}

QLineEdit *row_field(QWidget *frame, std::size_t column, const QString &text, bool masked)
{
    auto *edit = new QLineEdit(text, frame);
    edit->setFixedWidth(line_edit_width_in_chars(*edit, columns[column].chars));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

RowValues values_of(const DestinationRow &row)
{
    return { row.name->text(), row.host->text(), row.port->text(), row.user->text(), row.pw->text(),
        row.pw_confirm->text() };
}

// RowField lists the fields in the table's column order.
QLineEdit *field_of(const DestinationRow &row, RowField field)
{
    return value_fields(row)[std::size_t(field)];
}

} // namespace

// The order matters: build_bar connects a button to m_csv_import, and build_header puts its labels
// into the m_inner that build_area creates. The helpers get a reference to a table that has no
// widgets yet.
DestinationTable::DestinationTable(QWidget *window)
    : QObject(window)
    , m_paste(new TablePaste(*this))
    , m_csv_import(new CsvImport(*this))
{
    build_bar(window);
    build_area(window);
    build_header();
}

void DestinationTable::build_bar(QWidget *window)
{
    m_table_bar = new QFrame(window);
    auto *layout = new QHBoxLayout(m_table_bar);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(QStringLiteral("FTP 등록 목록 (번호는 GUI 표시용)"), m_table_bar));
    m_row_count = new QLabel(m_table_bar);
    add_padded(layout, m_row_count, 12, 0);
    layout->addStretch(1);
    m_csv_button = new QPushButton(QStringLiteral("CSV 불러오기…"), m_table_bar);
    m_add_button = new QPushButton(QStringLiteral("+ 추가"), m_table_bar);
    m_remove_button = new QPushButton(QStringLiteral("선택행 삭제"), m_table_bar);
    m_remove_registered_button = new QPushButton(QStringLiteral("등록된 행 삭제"), m_table_bar);
    add_padded(layout, m_csv_button, 4, 4);
    add_padded(layout, m_add_button, 4, 4);
    add_padded(layout, m_remove_button, 4, 4);
    add_padded(layout, m_remove_registered_button, 4, 4);
    connect(m_csv_button, &QPushButton::clicked, m_csv_import, &CsvImport::choose_and_load);
    connect(m_add_button, &QPushButton::clicked, this, &DestinationTable::add_row);
    connect(m_remove_button, &QPushButton::clicked, this, &DestinationTable::remove_selected_rows);
}

void DestinationTable::build_area(QWidget *window)
{
    m_table_area = new QFrame(window);
    auto *layout = new QVBoxLayout(m_table_area);
    layout->setContentsMargins(10, 6, 10, 0);
    layout->setSpacing(0);

    // The header stays above the rows when they scroll; it follows them sideways only.
    m_header_view = new QWidget(m_table_area);
    layout->addWidget(m_header_view);

    // The scroll area keeps its bar linked to the view both ways and gives `inner` its width.
    m_canvas = new QScrollArea(m_table_area);
    m_canvas->setFrameShape(QFrame::NoFrame);
    m_canvas->setMinimumHeight(min_canvas_height);
    m_canvas->resize(m_canvas->width(), canvas_height);
    m_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_canvas->setWidgetResizable(true);
    layout->addWidget(m_canvas, 1);

    m_inner = new QWidget;
    m_inner_layout = new QVBoxLayout(m_inner);
    m_inner_layout->setContentsMargins(0, 0, 0, 0);
    m_inner_layout->setSpacing(0);
    m_inner_layout->addStretch(1); // rows stay at the top while they do not fill the canvas
    m_canvas->setWidget(m_inner);
}

void DestinationTable::build_header()
{
    m_header = new QFrame(m_header_view);
    auto *layout = bare_row_layout(m_header, 0, header_gap_below);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        auto *label = new QLabel(QString::fromUtf16(columns[column].header), m_header);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedWidth(column_content_width(column, *label));
        add_padded(layout, label, header_pad, header_pad);
    }
    layout->addStretch(1);
    m_header->resize(m_header->sizeHint());
    m_header_view->setFixedHeight(m_header->sizeHint().height());
    connect(m_canvas->horizontalScrollBar(), &QScrollBar::valueChanged, m_header,
        [this](int value) { m_header->move(-value, 0); });
}

void DestinationTable::add_row()
{
    append_row();
    renumber_rows();
}

void DestinationTable::add_rows(std::size_t count)
{
    // Each row shown in a visible table lays the whole table out again, and renumbering touches
    // every row: for many rows at once both happen once, at the end, so that the time stays linear.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // A table that is not on screen is left as it is: there is no repeated layout to avoid.
    const bool shown = m_inner->isVisible();
    if (shown)
        m_inner->hide();
    for (std::size_t i = 0; i < count; ++i)
        append_row();
    renumber_rows();
    if (shown)
        m_inner->show();
    // Hiding m_inner takes the focus from an entry inside it. The QPointer turns null if that
    // widget has been destroyed meanwhile.
    if (focus && focus != QApplication::focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
}

void DestinationTable::append_row()
{
    DestinationRow row;
    row.frame = new QFrame(m_inner);
    auto *layout = bare_row_layout(row.frame, row_gap, row_gap);

    row.sel = new QCheckBox(row.frame);
    row.sel->setFixedWidth(column_content_width(0, *row.sel) + 2 * (header_pad - check_pad));
    add_padded(layout, row.sel, check_pad, check_pad);

    row.idx_label = new QLabel(QString::number(m_rows.size() + 1), row.frame);
    row.idx_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.idx_label->setFixedWidth(text_width_in_chars(*row.idx_label, columns[1].chars));
    add_padded(layout, row.idx_label, 0, number_right_pad);

    const RowValues initial = initial_row_values();
    row.name = row_field(row.frame, 2, initial.name, false);
    row.host = row_field(row.frame, 3, initial.host, false);
    row.port = row_field(row.frame, 4, initial.port, false);
    row.user = row_field(row.frame, 5, initial.user, false);
    row.pw = row_field(row.frame, 6, initial.pw, true);
    row.pw_confirm = row_field(row.frame, 7, initial.pw_confirm, true);
    for (QLineEdit *field : value_fields(row))
        add_padded(layout, field, field_pad, field_pad);
    row.status = new StatusCell(row.frame);
    row.status->setFixedWidth(column_content_width(status_column, *row.status));
    add_padded(layout, row.status, header_pad, header_pad);
    row.record = std::make_shared<RowRecord>();
    // An edit (typing, paste and CSV load alike) ends what the last run said of the row; whether it
    // still holds what a printer has is judged anew, so an edit undone shows "등록됨" again.
    for (QLineEdit *field : value_fields(row))
        connect(field, &QLineEdit::textChanged, row.status, [this, row] {
            row.record->clear_run_status();
            refresh_status(row);
        });
    layout->addStretch(1);

    m_inner_layout->insertWidget(m_inner_layout->count() - 1, row.frame);
    m_rows.push_back(row);
    m_paste->watch(row);
}

void DestinationTable::renumber_rows()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].idx_label->setText(QString::number(i + 1));
    m_row_count->setText(QStringLiteral("행 %1개").arg(m_rows.size()));
}

void DestinationTable::set_editable(bool editable)
{
    for (QWidget *button : { static_cast<QWidget *>(m_csv_button), static_cast<QWidget *>(m_add_button),
             static_cast<QWidget *>(m_remove_button), static_cast<QWidget *>(m_remove_registered_button) })
        button->setEnabled(editable);
    for (const DestinationRow &row : m_rows) {
        row.sel->setEnabled(editable);
        for (QLineEdit *field : value_fields(row))
            field->setEnabled(editable);
    }
}

void DestinationTable::report_fill(const QString &what, std::size_t filled, std::size_t added)
{
    note(QStringLiteral("%1: %2행 채움(새 행 %3개)").arg(what).arg(filled).arg(added));
}

void DestinationTable::note(const QString &line)
{
    Q_EMIT noted(line);
}

void DestinationTable::remove_selected_rows()
{
    std::vector<DestinationRow> kept;
    std::size_t removed = 0;
    for (const DestinationRow &row : m_rows) {
        // m_rows keeps its old size during the loop, so the difference is the number of rows still
        // alive. With three rows all checked, 3 and 2 allow a removal and 1 does not: the third
        // stays, with its values and its check mark.
        if (row.sel->isChecked() && m_rows.size() - removed > 1) {
            // Deletes the row's widgets with it and takes the frame out of the layout. The
            // pointers in m_rows dangle until `kept` replaces them.
            delete row.frame;
            ++removed;
        } else {
            kept.push_back(row);
        }
    }
    m_rows = std::move(kept);
    renumber_rows();
}

std::vector<RowValues> DestinationTable::row_values() const
{
    std::vector<RowValues> values;
    values.reserve(m_rows.size());
    for (const DestinationRow &row : m_rows)
        values.push_back(values_of(row));
    return values;
}

void DestinationTable::refresh_status(const DestinationRow &row) const
{
    row.status->show(row.record->display(m_printer, values_of(row)));
}

void DestinationTable::set_printer(const QString &printer)
{
    if (printer == m_printer)
        return;
    m_printer = printer;
    for (const DestinationRow &row : m_rows)
        refresh_status(row);
}

void DestinationTable::clear_statuses()
{
    for (const DestinationRow &row : m_rows) {
        row.record->clear_run_status();
        refresh_status(row);
    }
}

void DestinationTable::show_status(std::size_t row, ItemStatus status)
{
    if (row >= m_rows.size())
        return;
    m_rows[row].record->set_run_status(status, m_printer, values_of(m_rows[row]));
    refresh_status(m_rows[row]);
}

bool DestinationTable::registered_here(std::size_t row) const
{
    return row < m_rows.size() && m_rows[row].record->registered_on(m_printer, values_of(m_rows[row]));
}

std::size_t DestinationTable::registered_row_count() const
{
    std::size_t count = 0;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        count += registered_here(row) ? 1 : 0;
    return count;
}

void DestinationTable::scroll_to_row(std::size_t row)
{
    if (row < m_rows.size())
        m_canvas->ensureWidgetVisible(m_rows[row].frame);
}

std::size_t DestinationTable::remove_registered_rows()
{
    std::vector<DestinationRow> kept;
    for (const DestinationRow &row : m_rows) {
        if (row.record->registered_on(m_printer, values_of(row)))
            delete row.frame;
        else
            kept.push_back(row);
    }
    const std::size_t removed = m_rows.size() - kept.size();
    m_rows = std::move(kept);
    renumber_rows();
    // The table is never empty: a fresh row takes the place of the last one registered.
    if (m_rows.empty())
        add_row();
    return removed;
}

void DestinationTable::bring_to_field(std::size_t row, RowField field)
{
    if (row >= m_rows.size())
        return;
    QLineEdit *edit = field_of(m_rows[row], field);
    edit->setFocus(Qt::OtherFocusReason);
    m_canvas->ensureWidgetVisible(edit);
}

} // namespace tavelin
