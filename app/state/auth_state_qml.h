#pragma once

#include "state/auth_state.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_auth {
// Makes AuthController.state a known type to the QML tooling, so views
// reading its fields are checked.
struct AuthStateForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::AuthState)
    QML_VALUE_TYPE(authState)
};
} // namespace zuvo::qml_auth
