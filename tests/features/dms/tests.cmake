zuvo_add_test(tst_friends_tab features/dms/tst_friends_tab.cpp)
zuvo_add_test(tst_f2f_add_page features/dms/tst_f2f_add_page.cpp)
