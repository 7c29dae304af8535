#pragma once

#include "config/instance_config.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_config {
// Makes InstanceConfig a known value type of the views (AppState's
// instanceConfig and its fileUrl), without the QML macros in the header that
// every layer includes.
struct InstanceConfigForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::InstanceConfig)
    QML_VALUE_TYPE(instanceConfig)
};
} // namespace zuvo::qml_config
