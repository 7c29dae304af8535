/*
 * Opens a sheet through execDialog, passing an optional height as one more initial property.
 */
#include "core/widgets/ios_sheet.h"

#include "core/widgets/dialog_runner.h"

namespace zuvo {

QCoro::Task<QVariant> showIosSheet(QObject *context, QUrl sheetUrl, QVariantMap properties,
                                   std::optional<qreal> height)
{
    // Replaces a panelHeight already in properties; without a height, that entry stays untouched.
    if (height)
        properties.insert(QStringLiteral("panelHeight"), *height);
    co_return co_await execDialog(context, std::move(sheetUrl), std::move(properties));
}

} // namespace zuvo
