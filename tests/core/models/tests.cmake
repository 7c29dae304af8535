zuvo_add_test(tst_json_reader core/models/tst_json_reader.cpp)
zuvo_add_test(tst_permission_bits core/permissions/tst_permission_bits.cpp)
zuvo_add_test(tst_session core/models/tst_session.cpp)
zuvo_add_test(tst_stoat_user core/models/tst_stoat_user.cpp)
