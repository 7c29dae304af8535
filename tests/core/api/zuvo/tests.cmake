zuvo_add_test(tst_zuvo_api core/api/zuvo/tst_zuvo_api.cpp)
