# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/chat/mention_codec.h
    features/chat/mention_codec.cpp
    features/chat/markup_html.h
    features/chat/link_preview.h
    features/chat/link_preview.cpp
    features/chat/markup_html.cpp
    features/chat/mention_suggestions_model.h
    features/chat/mention_suggestions_model.cpp
    features/chat/chat_timeline_model.h
    features/chat/chat_timeline_model.cpp
    features/chat/chat_composer.h
    features/chat/chat_composer.cpp
    features/chat/chat_view_state.h
    features/chat/chat_view_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/chat/ChatView.qml
    features/chat/ChatInputBar.qml
    features/chat/MentionPopup.qml
    features/chat/MessageRow.qml
    features/chat/MessageContent.qml
    features/chat/LinkPreviewCard.qml
    features/chat/TypingDots.qml
)
# Message text markup, system lines and link-preview colours.
list(APPEND ZUVO_SOURCES
    features/chat/user_name_lookup.h
    features/chat/markup_block.h
    features/chat/markup_block.cpp
    features/chat/message_markup.h
    features/chat/message_markup.cpp
    features/chat/system_line.h
    features/chat/system_line.cpp
    features/chat/parse_color.h
    features/chat/parse_color.cpp
)
# Attachments below a message's text: picture grid, viewer, file chips.
list(APPEND ZUVO_SOURCES
    features/chat/message_attachments.h
    features/chat/message_attachments.cpp
    features/chat/sniff_image_ext.h
    features/chat/sniff_image_ext.cpp
    features/chat/save_network_image.h
    features/chat/save_network_image.cpp
    features/chat/image_viewer_state.h
    features/chat/image_viewer_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/chat/PictureGrid.qml
    features/chat/ImageViewer.qml
    features/chat/AttachmentChip.qml
)
