zuvo_add_test(tst_event_client core/ws/tst_event_client.cpp)
