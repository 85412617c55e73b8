#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPixmap>

class QLabel;

namespace tavelin {

// What the console showed when a run failed, scaled to fit the dialog; the printer's address and the
// time are in its title. The picture lives only as long as the dialog, unless the operator saves it
// ("저장…", a new PNG file for its owner only) or copies it ("복사").
class FailureScreenshotDialog final : public QDialog
{
    Q_OBJECT

public:
    FailureScreenshotDialog(const QByteArray &png, const QString &printer, const QDateTime &taken, QWidget *parent);

    static QString title_for(const QString &printer, const QDateTime &taken);
    const QPixmap &picture() const { return m_picture; }
    QSize shown_size() const;
    // "{printer}-{yyyyMMdd-HHmmss}.png", with what a file name cannot hold written as "_".
    QString suggested_file_name() const;
    void copy_picture() const;
    void save_picture();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_scaled();

    QByteArray m_png;
    QString m_printer;
    QDateTime m_taken;
    QPixmap m_picture;
    QLabel *m_view = nullptr;
};

} // namespace tavelin
