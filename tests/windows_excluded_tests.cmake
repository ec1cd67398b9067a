# Engine tests left out of the Windows build, each list named for why.

# Tests that start shell scripts of their own (a scanner that writes a report, /bin/sh
# commands) or read desktop entries with GLib.
set(TESTS_NEEDING_A_SHELL_SCRIPT
    automation/autostart_test.cpp
    distribution/post_update_test.cpp
    maintenance/record_counting_test.cpp)

# Tests whose every case stands on POSIX file semantics: permission bits, named pipes,
# inode numbers.
set(TESTS_OF_POSIX_FILE_SEMANTICS
    translit/text_file_test.cpp)

# Tests of the POSIX platform layer and of Linux-only facilities (XDG folders, signals,
# process groups, /proc, NetworkManager, espeak-ng, systemd's time services).
set(TESTS_OF_LINUX_FACILITIES
    distribution/dial_up_test.cpp
    platform/drives_test.cpp
    platform/network_test.cpp
    platform/paths_test.cpp
    platform/processes_test.cpp
    platform/registry_store_test.cpp
    platform/speech_test.cpp
    platform/system_info_test.cpp
    platform/system_proxy_test.cpp
    platform/termination_requests_test.cpp
    platform/time_service_test.cpp
    platform/timedated_test.cpp)

set(WINDOWS_EXCLUDED_TESTS ${TESTS_NEEDING_A_SHELL_SCRIPT}
    ${TESTS_OF_POSIX_FILE_SEMANTICS} ${TESTS_OF_LINUX_FACILITIES})
list(TRANSFORM WINDOWS_EXCLUDED_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
