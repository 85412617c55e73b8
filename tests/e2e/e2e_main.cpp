#include <gtest/gtest.h>

#include <QCoreApplication>

// QProcess and the engine expect an application object; each test runs its own simulator.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
