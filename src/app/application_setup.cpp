#include "app/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/mask_character_style.h"

namespace tavelin {

void prepare_application(QApplication &app)
{
    QApplication::setStyle(new MaskCharacterStyle);

    // A deployed folder holds Qt's translations beside the program or where its qt.conf points (the
    // module catalog or the combined "qt" one); a development machine has them in Qt's own folder.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const QString program_folder = QApplication::applicationDirPath();
    const QStringList folders { program_folder + QStringLiteral("/translations"),
        program_folder + QStringLiteral("/../translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
    auto *translator = new QTranslator(&app);
    for (const QString &folder : folders)
        for (const QString &name : { QStringLiteral("qtbase"), QStringLiteral("qt") })
            if (translator->load(korean, name, QStringLiteral("_"), folder)) {
                QApplication::installTranslator(translator);
                return;
            }
    delete translator;
}

} // namespace tavelin
