zuvo_add_test(tst_deep_link core/deep_link/tst_deep_link.cpp)
