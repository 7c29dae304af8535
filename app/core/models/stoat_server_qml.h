#pragma once

#include "core/models/stoat_server.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_models {
// Makes the spaces that the state hands to views a known type to the QML
// tooling, so views reading their fields are checked.
struct StoatServerForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::StoatServer)
    QML_VALUE_TYPE(stoatServer)
};
} // namespace zuvo::qml_models
