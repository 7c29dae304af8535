#pragma once

#include <QByteArrayView>
#include <QString>

namespace zuvo {

// The extension (with its dot) a saved picture gets: from the signature of
// its bytes (JPEG, PNG, GIF, WebP); else the file name's own picture
// extension, lower-cased; else ".jpg". The sender's name never wins over
// what the bytes say they are.
QString sniffImageExt(QByteArrayView bytes, const QString &fileName);

} // namespace zuvo
