#include "core/storage/file_saver.h"

#include <QSaveFile>

namespace zuvo {

bool saveFile(const QString &path, QByteArrayView bytes, QString *errorText)
{
    QSaveFile file(path);
    // commit() can report success after a buffered write that failed (a
    // full disk), so the buffer is flushed and its error checked first.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size()
        && file.flush() && file.error() == QFileDevice::NoError && file.commit())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

} // namespace zuvo
