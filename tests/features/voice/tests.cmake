zuvo_add_test(tst_voice_page features/voice/tst_voice_page.cpp)
