zuvo_add_test(tst_zuvo_api core/api/zuvo/tst_zuvo_api.cpp)
zuvo_add_test(tst_admin_api core/api/zuvo/tst_admin_api.cpp)
