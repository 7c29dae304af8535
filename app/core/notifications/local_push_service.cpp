/*
 * Makes the shared notification service on first use, as a child of the application object that
 * deletes it.
 */
#include "core/notifications/local_push_service.h"

#include <QCoreApplication>

namespace zuvo {

LocalPushService::LocalPushService(QObject *parent) : QObject(parent) { }

LocalPushService *LocalPushService::instance()
{
    static LocalPushService *service = new LocalPushService(QCoreApplication::instance());
    return service;
}

} // namespace zuvo
