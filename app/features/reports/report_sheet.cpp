/*
 * Opens the report form by handing the session and the target to a QML sheet as initial
 * properties, then waits until that sheet is finished.
 */
#include "features/reports/report_sheet.h"

#include "core/widgets/ios_sheet.h"
#include "state/app_state.h"

namespace zuvo {

QCoro::Task<void> showReportSheet(QObject *context, AppState *session, QString preview,
                                  QString targetId, QString targetType)
{
    // Named first: GCC 12 mishandles a braced initialiser in a coroutine.
    QVariantMap properties;
    // Stored as a plain QObject pointer, so the variant does not carry the AppState type; the
    // session is not owned here.
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(session));
    properties.insert(QStringLiteral("preview"), preview);
    properties.insert(QStringLiteral("targetId"), targetId);
    properties.insert(QStringLiteral("targetType"), targetType);
    co_await showIosSheet(context,
                          QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/reports/ReportSheet.qml")),
                          std::move(properties));
}

} // namespace zuvo
