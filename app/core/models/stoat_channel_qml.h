#pragma once

#include "core/models/stoat_channel.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_models {
// Makes the channels that the state hands to views a known type to the QML
// tooling, so views reading their fields are checked.
struct StoatChannelForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::StoatChannel)
    QML_VALUE_TYPE(stoatChannel)
};
} // namespace zuvo::qml_models
