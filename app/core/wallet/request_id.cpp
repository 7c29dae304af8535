/*
 * Makes request ids from random bytes.
 */
#include "core/wallet/request_id.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace zuvo {

QString newRequestId()
{
    QByteArray bytes(8, Qt::Uninitialized);
    // The count is in 32-bit numbers: two fill the 8 bytes, which become 16 digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 2);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace zuvo
