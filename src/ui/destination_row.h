#pragma once

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace tavelin {
class StatusCell;
}

namespace tavelin {

// The widgets of one destination row; the entries' texts are the row's values.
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
    StatusCell *status = nullptr; // what the last run made of the row; empty until a run and after an edit
};

} // namespace tavelin
