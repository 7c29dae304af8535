zuvo_add_test(tst_event_client core/ws/tst_event_client.cpp)
zuvo_add_test(tst_frame_arena core/ws/tst_frame_arena.cpp)
zuvo_add_test(tst_ready_frame_reader core/ws/tst_ready_frame_reader.cpp)
