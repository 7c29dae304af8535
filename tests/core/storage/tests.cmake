zuvo_add_test(tst_safe_storage core/storage/tst_safe_storage.cpp)
