zuvo_add_test(tst_voice_controller state/voice/tst_voice_controller.cpp state/voice/voice_fixture.h)
zuvo_add_test(tst_voice_controller_agora state/voice/tst_voice_controller_agora.cpp
              state/voice/voice_fixture.h)
zuvo_add_test(tst_voice_channel_counts state/voice/tst_voice_channel_counts.cpp)
