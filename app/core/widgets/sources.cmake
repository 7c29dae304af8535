# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/widgets/snack_bar.h
    core/widgets/snack_bar.cpp
    core/widgets/overlays.h
    core/widgets/overlays.cpp
    core/widgets/dialog_runner.h
    core/widgets/dialog_runner.cpp
    core/widgets/zuvo_icon.h
    core/widgets/zuvo_icon.cpp
    core/widgets/qr_code_item.h
    core/widgets/qr_code_item.cpp
    core/widgets/image_cache.h
    core/widgets/image_cache.cpp
    core/widgets/cached_image_provider.h
    core/widgets/cached_image_provider.cpp
    core/widgets/image_disk_cache.h
    core/widgets/image_disk_cache.cpp
    core/widgets/picture_decoder.h
    core/widgets/picture_decoder.cpp
)
list(APPEND ZUVO_QML_FILES
    core/widgets/ZuvoDialog.qml
    core/widgets/ZuvoFilledButton.qml
    core/widgets/ZuvoTextButton.qml
    core/widgets/ZuvoAppBar.qml
    core/widgets/ZuvoPage.qml
    core/widgets/ZuvoScrollBar.qml
    core/widgets/SnackBarHost.qml
    core/widgets/ZuvoTextField.qml
    core/widgets/ZuvoDivider.qml
    core/widgets/CachedImage.qml
    core/widgets/ZuvoOutlinedButton.qml
)
list(APPEND ZUVO_SOURCES
    core/widgets/context_menu_placement.h
    core/widgets/context_menu_placement.cpp
    core/widgets/avatar_look.h
    core/widgets/avatar_look.cpp
    core/widgets/emoji_table.h
    core/widgets/emoji_table.cpp
    core/widgets/emoji_model.h
    core/widgets/emoji_model.cpp
    core/widgets/emoji_picker.h
    core/widgets/emoji_picker.cpp
    core/widgets/ios_sheet.h
    core/widgets/ios_sheet.cpp
)
list(APPEND ZUVO_QML_FILES
    core/widgets/IosBlurPanel.qml
    core/widgets/IosPressable.qml
    core/widgets/IosContextAction.qml
    core/widgets/IosContextMenu.qml
    core/widgets/IosSearchBar.qml
    core/widgets/IosSheet.qml
    core/widgets/UserAvatar.qml
    core/widgets/EmojiPickerSheet.qml
)
