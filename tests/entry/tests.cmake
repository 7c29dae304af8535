zuvo_add_test(tst_app_entry entry/tst_app_entry.cpp)
