#include <gtest/gtest.h>

#include <QCoreApplication>

#include "interrupt_guard.h"

// QProcess and the engine expect an application object; each test runs its own simulator.
int main(int argc, char **argv)
{
    tavelin::test::install_interrupt_guard();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
