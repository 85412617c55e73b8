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

    // Looked for beside the program first (a deployed Windows folder), then in Qt's own folder.
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    auto *translator = new QTranslator(&app);
    const QString name = QStringLiteral("qtbase");
    const QString separator = QStringLiteral("_");
    if (translator->load(korean, name, separator, QApplication::applicationDirPath() + QStringLiteral("/translations"))
        || translator->load(korean, name, separator, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace tavelin
