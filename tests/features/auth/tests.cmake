zuvo_add_test(tst_login_page_state features/auth/tst_login_page_state.cpp features/auth/scripted_login.h)
zuvo_add_test(tst_login_page features/auth/tst_login_page.cpp features/auth/scripted_login.h)
zuvo_add_test(tst_login_flows features/auth/tst_login_flows.cpp)
