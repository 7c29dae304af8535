zuvo_add_test(tst_http_client core/api/tst_http_client.cpp)
zuvo_add_test(tst_stoat_client core/api/tst_stoat_client.cpp)
