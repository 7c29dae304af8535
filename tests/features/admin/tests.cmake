zuvo_add_test(tst_permission_editors features/admin/tst_permission_editors.cpp)
zuvo_add_test(tst_admin_pages features/admin/tst_admin_pages.cpp)
zuvo_add_test(tst_audit_log features/admin/tst_audit_log.cpp)
