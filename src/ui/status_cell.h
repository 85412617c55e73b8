#pragma once

#include <optional>

#include <QColor>
#include <QLabel>

#include "console/item_status.h"
#include "ui/row_record.h"

namespace tavelin {

struct StatusColours
{
    QColor background;
    QColor text;
};

// The colours of a status on a light or a dark palette; none for the neutral ones.
std::optional<StatusColours> status_colours(ItemStatus status, bool dark_palette);

// The "상태" cell of a destination row: the status's text on a colour of its own (등록됨 green,
// 확인 필요 amber, 실패 red, 진행 중 blue with a bar on its left, 미시도 and the marks neutral), chosen
// for a light or a dark palette, in a border that sets it off from the window. The text always says
// it too: colour alone carries no meaning.
class StatusCell final : public QLabel
{
    Q_OBJECT

public:
    explicit StatusCell(QWidget *parent = nullptr);

    void show_status(ItemStatus status);
    void clear_status();
    void show(const RowDisplay &display);
    std::optional<ItemStatus> status() const { return m_status; }
    std::optional<RowMark> mark() const { return m_mark; }
    // The widest text the cell shows, which its column makes room for.
    static QString longest_text();

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply_colours();

    std::optional<ItemStatus> m_status;
    std::optional<RowMark> m_mark;
};

} // namespace tavelin
