# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/chat_page/message_hit_model.h
    features/chat_page/message_hit_model.cpp
    features/chat_page/message_hits.h
    features/chat_page/message_hits.cpp
    features/chat_page/pinned_messages_state.h
    features/chat_page/pinned_messages_state.cpp
    features/chat_page/channel_search_state.h
    features/chat_page/channel_search_state.cpp
    features/chat_page/chat_page_state.h
    features/chat_page/chat_page_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/chat_page/ChatPage.qml
    features/chat_page/ChatPageActions.qml
    features/chat_page/MessageHitList.qml
    features/chat_page/MessageHitRow.qml
    features/chat_page/PinnedMessagesSheet.qml
    features/chat_page/ChannelSearchPage.qml
)
