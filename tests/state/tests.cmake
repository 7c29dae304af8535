zuvo_add_test(tst_app_state state/tst_app_state.cpp)
zuvo_add_test(tst_ready_cache state/tst_ready_cache.cpp)
