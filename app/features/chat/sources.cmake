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
# Message actions, attachments, pasted pictures and voice messages.
list(APPEND ZUVO_SOURCES
    features/chat/attachment_names.h
    features/chat/attachment_names.cpp
    features/chat/temporary_files.h
    features/chat/temporary_files.cpp
    features/chat/pending_attachments_model.h
    features/chat/pending_attachments_model.cpp
    features/chat/chat_attachments.h
    features/chat/chat_attachments.cpp
    features/chat/file_download.h
    features/chat/file_download.cpp
    features/chat/message_menu.h
    features/chat/message_menu.cpp
    features/chat/message_pictures.h
    features/chat/message_pictures.cpp
    features/chat/message_actions.h
    features/chat/message_actions.cpp
    features/chat/forward_targets_model.h
    features/chat/forward_targets_model.cpp
    features/chat/voice_recorder.h
    features/chat/voice_recorder.cpp
    features/chat/media_voice_recorder.h
    features/chat/media_voice_recorder.cpp
    features/chat/voice_player.h
    features/chat/voice_player.cpp
    features/chat/media_voice_player.h
    features/chat/media_voice_player.cpp
    features/chat/voice_recording.h
    features/chat/voice_recording.cpp
    features/chat/voice_message_playback.h
    features/chat/voice_message_playback.cpp
)
list(APPEND ZUVO_QML_FILES
    features/chat/ChatView.qml
    features/chat/ChatTimelineList.qml
    features/chat/ChatInputBar.qml
    features/chat/AttachmentStrip.qml
    features/chat/MentionPopup.qml
    features/chat/MessageRow.qml
    features/chat/MessageContent.qml
    features/chat/ReactionChips.qml
    features/chat/LinkPreviewCard.qml
    features/chat/TypingDots.qml
    features/chat/MessageActionsMenu.qml
    features/chat/MessageMenuEntry.qml
    features/chat/DeleteMessageDialog.qml
    features/chat/ForwardPickerSheet.qml
    features/chat/PickList.qml
    features/chat/AttachmentPickerSheet.qml
    features/chat/VoiceRecordOverlay.qml
    features/chat/VoiceMessageBubble.qml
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
    features/chat/MessageFiles.qml
)
