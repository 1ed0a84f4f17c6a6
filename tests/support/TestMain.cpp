/*
 * Runs the tests, echoing the engine log if MURVALE_TEST_LOG is set, even to nothing.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetEcho(std::getenv("MURVALE_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
