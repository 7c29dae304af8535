zuvo_add_test(tst_compliance core/compliance/tst_compliance.cpp)
