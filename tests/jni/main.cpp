/*
 * Runs the tests inside one JVM: gtest calls the environment's SetUp before the first test and
 * TearDown after the last.
 */
#include <gtest/gtest.h>

#include "JniTestSupport.h"

namespace {
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override { jnitest::Jvm::create(); }
    void TearDown() override { jnitest::Jvm::destroy(); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
    return RUN_ALL_TESTS();
}
