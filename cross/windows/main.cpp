/*
 * Runs the GoogleTest suite, unless the first argument asks for spawn_and_crash, whose result
 * becomes the exit status.
 */
#include <cstring>

#include <gtest/gtest.h>

namespace tavelin::wintest {
int spawn_and_crash();
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--spawn-and-crash") == 0)
        return tavelin::wintest::spawn_and_crash();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
