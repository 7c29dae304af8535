#pragma once

#include "features/share/zuvo_share_data.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

namespace zuvo {

class SocialShareService;

// The one way to share: the share sheet, the questions its targets need,
// then copying, the system share, saving or previewing the card, or the
// hand-over to a social app, with a notice of the result. One flow runs at
// a time.
class ZuvoShare
{
public:
    // Runs the flow over context (an item of a QML view) and completes when
    // it has ended. Returns at once, doing nothing, while another flow runs.
    // Never fails: a failure is logged with "[ZuvoShare] " and shown as
    // "分享未完成，请稍后重试"; a context that disappears ends the flow
    // silently.
    static QCoro::Task<void> show(QObject *context, ZuvoShareData payload);

    static bool isRunning();

    // The service the sheet and the flow ask; tests replace it.
    static std::shared_ptr<SocialShareService> service();
    static void setService(std::shared_ptr<SocialShareService> service);

private:
    static QCoro::Task<void> run(QPointer<QObject> context, ZuvoShareData payload, quint64 token);
    // Shows text for 4 s in context's view.
    static void notice(QObject *context, const QString &text);
    // Asks where to save the card and writes it; throws when it cannot.
    static QCoro::Task<void> save(QByteArray png, QPointer<QObject> context);
    // Lets a new flow start while another application takes the content.
    static void release(quint64 token);
};

} // namespace zuvo
