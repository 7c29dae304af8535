# Files of this area, relative to app/: the session's memory-only message
# state (unread counts, typing, last messages) and the user's relationships.
list(APPEND ZUVO_SOURCES
    state/social/contacts_friends_controller.h
    state/social/contacts_friends_controller.cpp
    state/social/contacts_friends_model.h
    state/social/contacts_friends_model.cpp
    state/social/contacts_friends_state.h
    state/social/contacts_friends_state.cpp
    state/social/friends_controller.h
    state/social/friends_controller.cpp
    state/social/last_message_controller.h
    state/social/last_message_controller.cpp
    state/social/typing_controller.h
    state/social/typing_controller.cpp
    state/social/unread_controller.h
    state/social/unread_controller.cpp
)
