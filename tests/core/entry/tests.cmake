zuvo_add_test(tst_app_entry core/entry/tst_app_entry.cpp)
