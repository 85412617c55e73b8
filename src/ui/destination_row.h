#pragma once

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace tavelin {
class RowRecord;
class StatusCell;
} // namespace tavelin

namespace tavelin {

// The widgets of one destination row; the fields' texts are the row's values.
struct DestinationRow
{
    QFrame *frame = nullptr;
    QCheckBox *sel = nullptr;
    QLabel *idx_label = nullptr;
    QLineEdit *name = nullptr;
    QLineEdit *host = nullptr;
    QLineEdit *port = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *pw = nullptr;
    QLineEdit *pw_confirm = nullptr;
    StatusCell *status = nullptr; // what is known of the row on the printer now chosen
    std::shared_ptr<RowRecord> record;
};

} // namespace tavelin
