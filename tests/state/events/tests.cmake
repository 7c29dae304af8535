zuvo_add_test(tst_event_router state/events/tst_event_router.cpp)
