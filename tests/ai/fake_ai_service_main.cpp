// The test fake of the AI service as a program, for looking at the editor by hand: prints its
// address and serves until it is stopped. Usage: fake_ai_service [delay-ms] [key]
#include "FakeService.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    vst::test::FakeService fake(argc > 2 ? argv[2] : "test-key");
    if (argc > 1) fake.setDelayMs(std::atoi(argv[1]));
    std::printf("%s\n", fake.baseUrl().c_str());
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
