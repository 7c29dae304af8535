zuvo_add_test(tst_home_page features/home/tst_home_page.cpp)
