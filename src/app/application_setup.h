#pragma once

class QApplication;

namespace tavelin {

// What the application needs before its first widget exists: the "*" mask character on every
// style, and Qt's own Korean texts for the standard buttons of message boxes.
void prepare_application(QApplication &app);

} // namespace tavelin
