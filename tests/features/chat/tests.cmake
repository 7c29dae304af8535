zuvo_add_test(tst_mention_codec features/chat/tst_mention_codec.cpp)
zuvo_add_test(tst_chat_timeline_model features/chat/tst_chat_timeline_model.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_chat_view_state features/chat/tst_chat_view_state.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_chat_view features/chat/tst_chat_view.cpp)
