zuvo_add_test(tst_main_window features/shell/tst_main_window.cpp)
