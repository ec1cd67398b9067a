# What the Windows program adds to the engine: the system libraries its platform layer calls,
# those the static libraries need, and the manifest that makes UTF-8 the program's code page
# (every string inside is UTF-8, so the narrow file APIs and std::filesystem read it right).
target_compile_definitions(vexcore PUBLIC UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX
                                          WIN32_LEAN_AND_MEAN CURL_STATICLIB)
target_link_libraries(vexcore PUBLIC ws2_32 winhttp wininet rasapi32 ole32 oleaut32 uuid sapi powrprof version
                                     iphlpapi advapi32 shell32 user32 bcrypt crypt32 secur32)
# Static libraries name their dependencies through pkg-config's private fields only: zlib
# (static, see build.sh) comes after libzip.
find_package(ZLIB REQUIRED)
target_link_libraries(vexcore PUBLIC ZLIB::ZLIB)
enable_language(RC)
set(VEXBASE_WINDOWS_RESOURCE ${CMAKE_SOURCE_DIR}/scripts/windows/vexbase.rc)
