zuvo_add_test(tst_event_client core/ws/tst_event_client.cpp)
zuvo_add_test(tst_frame_arena core/ws/tst_frame_arena.cpp)
