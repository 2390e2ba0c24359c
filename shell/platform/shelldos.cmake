# The host's DOS services and speaker.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/host_dos_services.cc
  ${CMAKE_CURRENT_LIST_DIR}/host_speaker.cc
  ${CMAKE_CURRENT_LIST_DIR}/tone_queue.cc
  ${CMAKE_CURRENT_LIST_DIR}/console_tone_sink.cc
  ${CMAKE_CURRENT_LIST_DIR}/alsa_tone_sink.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/speaker_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/host_dos_services_test.cc
)
