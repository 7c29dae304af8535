#pragma once

#include <QByteArrayView>
#include <QString>

namespace zuvo {

// Replaces the file at `path` with `bytes`, whole or not at all: they are
// written beside it and renamed over it only once every byte is on disk.
// False on any failure, with the reason in `errorText`; the file at `path`
// is then as it was.
bool saveFile(const QString &path, QByteArrayView bytes, QString *errorText = nullptr);

} // namespace zuvo
