#pragma once

#include <QLocale>
#include <QStringList>

namespace zuvo {

// Qt's own texts (the built-in file dialog, text field menus, message
// boxes) in the application's language: the system's Chinese when it is
// Chinese, else simplified Chinese. Reads Qt's translation catalogues from
// the folders given, first match wins; false when none has one.
bool installQtTranslations(const QLocale &system, const QStringList &folders);
// The folders of an installed Qt and of a packaged program.
QStringList qtTranslationFolders();

} // namespace zuvo
