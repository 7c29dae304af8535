#pragma once

#include "core/ws/event_client.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuvo::qml_ws {
Q_NAMESPACE
// Lets views compare AppState.connectionState with the link states, as
// WsLink.WsStatus.connected (scoped: QML does not unscope the enum of a
// namespace).
QML_FOREIGN_NAMESPACE(zuvo::ws)
QML_NAMED_ELEMENT(WsLink)
} // namespace zuvo::qml_ws
