zuvo_add_test(tst_one_shot core/async/tst_one_shot.cpp)
