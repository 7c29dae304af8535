# Files of this area, relative to app/: the device-local state (drafts, the
# offline send queue and the user's preferences).
list(APPEND ZUVO_SOURCES
    state/local/drafts_controller.h
    state/local/drafts_controller.cpp
    state/local/client_message_sender.h
    state/local/client_message_sender.cpp
    state/local/favorite_channels_controller.h
    state/local/favorite_channels_controller.cpp
    state/local/font_scale_controller.h
    state/local/font_scale_controller.cpp
    state/local/message_sender.h
    state/local/message_sender.cpp
    state/local/notification_settings.h
    state/local/notification_settings.cpp
    state/local/notification_settings_controller.h
    state/local/notification_settings_controller.cpp
    state/local/pending_message.h
    state/local/pending_message.cpp
    state/local/pending_messages_controller.h
    state/local/pending_messages_controller.cpp
    state/local/restore_gate.h
    state/local/restore_gate.cpp
    state/local/stored_text.h
    state/local/stored_text.cpp
    state/local/theme_mode_controller.h
    state/local/theme_mode_controller.cpp
)
