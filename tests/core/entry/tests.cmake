zuvo_add_test(tst_root_view_wiring core/entry/tst_root_view_wiring.cpp)
zuvo_add_test(tst_app_entry core/entry/tst_app_entry.cpp)
