#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace tavelin {

// What the console showed when a run failed, scaled to fit the dialog; the printer's address and the
// time are in its title. The picture lives only as long as the dialog.
class FailureScreenshotDialog final : public QDialog
{
    Q_OBJECT

public:
    FailureScreenshotDialog(const QByteArray &png, const QString &printer, const QDateTime &taken, QWidget *parent);

    static QString title_for(const QString &printer, const QDateTime &taken);
    const QPixmap &picture() const { return m_picture; }
    QSize shown_size() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_scaled();

    QPixmap m_picture;
    QLabel *m_view = nullptr;
};

} // namespace tavelin
