// Runs a gtest program in a home of its own.
#include <gtest/gtest.h>

#include "common/test_home.h"

int main(int argc, char** argv) {
    ovax::testing::useOwnHome();
    ::testing::InitGoogleTest(&argc, argv);
    ovax::testing::limitEachTest();
    return RUN_ALL_TESTS();
}
