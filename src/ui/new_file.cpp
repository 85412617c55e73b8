#include "ui/new_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/message_box.h"

namespace tavelin {

QString write_new_file(const QString &path, const QByteArray &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return QStringLiteral("같은 이름의 파일이 이미 있습니다. 다른 이름을 고르세요: %1").arg(shown);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("파일을 만들 수 없습니다: %1 (%2)").arg(shown, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString problem = QStringLiteral("파일을 쓰지 못했습니다: %1 (%2)").arg(shown, file.errorString());
        file.remove();
        return problem;
    }
    return {};
}

bool save_as_new_file(QWidget *parent, const QString &title, const QString &folder_and_name, const QString &name_filter,
    const QByteArray &bytes)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file is never replaced, so there is nothing to confirm.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(name_filter);
    dialog.selectFile(folder_and_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString problem = write_new_file(dialog.selectedFiles().first(), bytes);
    if (!problem.isEmpty()) {
        show_error_box(parent, problem);
        return false;
    }
    return true;
}

} // namespace tavelin
