#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QObject;

namespace zuvo {

// Opens the emoji picker in the view of context's QML engine; completes
// with the chosen emoji, or none when the sheet was dismissed.
QCoro::Task<std::optional<QString>> showEmojiPicker(QObject *context);

} // namespace zuvo
