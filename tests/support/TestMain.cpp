// Test entry: isolates each test binary from the real user's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path root
        = fs::temp_directory_path() / ("vst-test-home-" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    fs::create_directories(root / "data");
    fs::create_directories(root / "cache");
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    // Offscreen, unless a test runs part of itself on a real display (VST_TEST_PLATFORM=xcb).
    const char* platform = std::getenv("VST_TEST_PLATFORM");
    ::setenv("QT_QPA_PLATFORM", platform ? platform : "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
