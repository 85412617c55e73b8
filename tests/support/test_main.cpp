#include <gtest/gtest.h>

#include "interrupt_guard.h"

// The test programs' main: GoogleTest's, with an interruption ending the program tidily.
int main(int argc, char **argv)
{
    tavelin::test::install_interrupt_guard();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
