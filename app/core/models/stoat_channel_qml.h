#pragma once

#include "core/models/stoat_channel.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zuvo::qml_models {
// Makes StoatChannel a known value type of the views, which hand channels
// to the page states, without the QML macros in the header that every layer
// includes.
struct StoatChannelForeign
{
    Q_GADGET
    QML_FOREIGN(zuvo::StoatChannel)
    QML_VALUE_TYPE(stoatChannel)
};
} // namespace zuvo::qml_models
