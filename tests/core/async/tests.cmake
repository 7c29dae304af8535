zuvo_add_test(tst_one_shot core/async/tst_one_shot.cpp)
zuvo_add_test(tst_wait_at_least core/async/tst_wait_at_least.cpp)
