zuvo_add_test(tst_certificate_pin core/net/tst_certificate_pin.cpp)
