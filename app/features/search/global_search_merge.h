#pragma once

#include "core/models/stoat_message.h"

#include <QList>

namespace zuvo {

// The hits of every channel in one list, newest first by the time in each
// message id; messages whose id holds no time come last.
QList<StoatMessage> mergeNewestFirst(QList<QList<StoatMessage>> perChannel);

} // namespace zuvo
