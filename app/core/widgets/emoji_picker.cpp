/*
 * Shows the picker sheet and turns its untyped closing value into an optional string, suspending
 * the caller until the sheet closes.
 */
#include "core/widgets/emoji_picker.h"

#include "core/widgets/ios_sheet.h"

namespace zuvo {

QCoro::Task<std::optional<QString>> showEmojiPicker(QObject *context)
{
    const QVariant chosen = co_await showIosSheet(
        context, QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/Base/core/widgets/EmojiPickerSheet.qml")),
        {});
    // A dismissed sheet yields an invalid variant, which has no string type.
    if (chosen.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen.toString();
}

} // namespace zuvo
