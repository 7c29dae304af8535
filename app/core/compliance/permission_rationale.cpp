/*
 * Hands three texts to a QML dialog as named properties, waits until it closes and reduces its
 * result to yes or no.
 */
#include "core/compliance/permission_rationale.h"

#include "core/widgets/dialog_runner.h"

#include <QVariantMap>

namespace zuvo {

QCoro::Task<bool> showPermissionRationale(QObject *context, QString note, QString body,
                                          QString title)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("body"), body);
    properties.insert(QStringLiteral("note"), note);
    const QVariant result = co_await execDialog(
        context,
        QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/compliance/PermissionRationaleDialog.qml")),
        properties);
    // An invalid QVariant converts to false, so closing without a result counts as refusal.
    co_return result.toBool();
}

} // namespace zuvo
