#include "ui/failure_screenshot_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "console/failure_screenshot_name.h"
#include "ui/new_file.h"

namespace tavelin {

FailureScreenshotDialog::FailureScreenshotDialog(
    const QByteArray &png, const QString &printer, const QDateTime &taken, QWidget *parent)
    : QDialog(parent)
    , m_png(png)
    , m_printer(printer)
    , m_taken(taken)
{
    setWindowTitle(title_for(printer, taken));
    m_picture.loadFromData(png, "PNG");

    auto *layout = new QVBoxLayout(this);
    m_view = new QLabel(this);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMinimumSize(160, 120);
    m_view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_view, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("닫기"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *save = buttons->addButton(QStringLiteral("저장…"), QDialogButtonBox::ActionRole);
    QPushButton *copy = buttons->addButton(QStringLiteral("복사"), QDialogButtonBox::ActionRole);
    save->setEnabled(!m_picture.isNull());
    copy->setEnabled(!m_picture.isNull());
    connect(save, &QPushButton::clicked, this, &FailureScreenshotDialog::save_picture);
    connect(copy, &QPushButton::clicked, this, &FailureScreenshotDialog::copy_picture);
    layout->addWidget(buttons);

    // The whole picture where the screen allows, smaller where it does not; never larger than it is.
    QSize wanted = m_picture.size().isEmpty() ? QSize(640, 480) : m_picture.size() + QSize(24, 64);
    if (const QScreen *screen = parent ? parent->screen() : nullptr)
        wanted = wanted.boundedTo(screen->availableSize() * 0.85);
    resize(wanted);
}

QString FailureScreenshotDialog::title_for(const QString &printer, const QDateTime &taken)
{
    return QStringLiteral("실패 당시 화면 — %1 (%2)")
        .arg(printer, taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString FailureScreenshotDialog::suggested_file_name() const
{
    return failure_screenshot_name(m_printer, m_taken);
}

void FailureScreenshotDialog::copy_picture() const
{
    QGuiApplication::clipboard()->setImage(m_picture.toImage());
}

void FailureScreenshotDialog::save_picture()
{
    save_as_new_file(this, QStringLiteral("실패 당시 화면 저장"),
        QDir(QDir::homePath()).filePath(suggested_file_name()), QStringLiteral("PNG 그림 (*.png)"), m_png);
}

QSize FailureScreenshotDialog::shown_size() const
{
    return m_view->pixmap().size();
}

void FailureScreenshotDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    show_scaled();
}

void FailureScreenshotDialog::show_scaled()
{
    if (m_picture.isNull()) {
        m_view->setText(QStringLiteral("화면을 표시할 수 없습니다."));
        return;
    }
    // An 800x600 picture in a 400x400 label becomes 400x300; in a larger label it stays 800x600.
    const QSize fit = m_picture.size().boundedTo(m_view->size());
    m_view->setPixmap(m_picture.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace tavelin
