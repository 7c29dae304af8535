zuvo_add_test(tst_voice_control core/voice/tst_voice_control.cpp)
zuvo_add_test(tst_agora_voice core/voice/tst_agora_voice.cpp)
zuvo_add_test(tst_voice_tip_order core/voice/tst_voice_tip_order.cpp)
