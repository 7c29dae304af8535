zuvo_add_test(tst_app_state state/tst_app_state.cpp)
