zuvo_add_test(tst_mention_codec features/chat/tst_mention_codec.cpp)
zuvo_add_test(tst_chat_timeline_model features/chat/tst_chat_timeline_model.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_chat_view_state features/chat/tst_chat_view_state.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_chat_view features/chat/tst_chat_view.cpp)
zuvo_add_test(tst_message_markup features/chat/tst_message_markup.cpp)
zuvo_add_test(tst_system_line features/chat/tst_system_line.cpp)
zuvo_add_test(tst_parse_color features/chat/tst_parse_color.cpp)
zuvo_add_test(tst_markup_html features/chat/tst_markup_html.cpp)
zuvo_add_test(tst_link_preview features/chat/tst_link_preview.cpp)
zuvo_add_test(tst_message_attachments features/chat/tst_message_attachments.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_image_viewer_state features/chat/tst_image_viewer_state.cpp)
zuvo_add_test(tst_message_row features/chat/tst_message_row.cpp)
zuvo_add_test(tst_attachment_names features/chat/tst_attachment_names.cpp)
zuvo_add_test(tst_message_menu features/chat/tst_message_menu.cpp
    features/chat/chat_test_messages.h)
zuvo_add_test(tst_message_actions features/chat/tst_message_actions.cpp
    features/chat/chat_action_fixtures.h)
zuvo_add_test(tst_chat_attachments features/chat/tst_chat_attachments.cpp
    features/chat/chat_action_fixtures.h)
zuvo_add_test(tst_voice_messages features/chat/tst_voice_messages.cpp
    features/chat/chat_action_fixtures.h)
zuvo_add_test(tst_chat_actions_view features/chat/tst_chat_actions_view.cpp
    features/chat/chat_action_fixtures.h)
zuvo_add_test(tst_chat_timeline_layout features/chat/tst_chat_timeline_layout.cpp)
