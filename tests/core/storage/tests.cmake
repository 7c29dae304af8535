zuvo_add_test(tst_safe_storage core/storage/tst_safe_storage.cpp)
zuvo_add_test(tst_file_saver core/storage/tst_file_saver.cpp)
