#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QVariant>
#include <optional>

class QObject;

namespace zuvo {

// Opens the bottom sheet defined at sheetUrl (an IosSheet) in the view of
// context's QML engine, with the given initial properties and, when given,
// a panel height in logical pixels (else the sheet's own share of the view,
// 62 % unless it says otherwise). Completes with the value the sheet was
// closed with, invalid when it was dismissed.
QCoro::Task<QVariant> showIosSheet(QObject *context, QUrl sheetUrl, QVariantMap properties,
                                   std::optional<qreal> height = std::nullopt);

} // namespace zuvo
