zuvo_add_test(tst_keyed_map state/ready/tst_keyed_map.cpp)
zuvo_add_test(tst_ready_sync state/ready/tst_ready_sync.cpp)
zuvo_add_test(tst_ready_wiring state/ready/tst_ready_wiring.cpp)
zuvo_add_test(tst_ready_differential state/ready/tst_ready_differential.cpp)
