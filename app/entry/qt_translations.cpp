/*
 * Finds one Qt translation catalogue and installs it for the whole application. Both functions
 * need a living QCoreApplication, as the translator's parent and for the program's folder.
 */
#include "entry/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace zuvo {

bool installQtTranslations(const QLocale &system, const QStringList &folders)
{
    QList<QLocale> locales;
    if (system.language() == QLocale::Chinese)
        locales.append(system);
    locales.append(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // Locale comes before folder: the system's own Chinese in the second folder beats the
    // simplified fallback in the first.
    for (const QLocale &locale : std::as_const(locales)) {
        for (const QString &folder : folders) {
            // "qt_<locale>.qm" names the catalogues of each Qt module.
            if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
                // Installing does not take ownership, so release() leaves the translator to its
                // parent, the application.
                QCoreApplication::installTranslator(translator.release());
                return true;
            }
        }
    }
    return false;
}

QStringList qtTranslationFolders()
{
    return {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))
    };
}

} // namespace zuvo
