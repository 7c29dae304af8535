#pragma once

#include "config/instance_config.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_config {
// Makes AppState.instanceConfig a known type to the QML tooling, so views
// building file addresses through it are checked.
struct InstanceConfigForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::InstanceConfig)
    QML_VALUE_TYPE(instanceConfig)
};
} // namespace zuvo::qml_config
