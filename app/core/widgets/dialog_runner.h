#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QVariant>

namespace zuvo {

// Opens the dialog defined at dialogUrl (a ZuvoDialog) in the view of
// context's QML engine, with the given initial properties, and completes
// with the value it was closed with: invalid when it was dismissed, the
// window went away, context belongs to no QML engine, or the dialog cannot
// be loaded or created (logged).
QCoro::Task<QVariant> execDialog(QObject *context, QUrl dialogUrl, QVariantMap properties);

} // namespace zuvo
