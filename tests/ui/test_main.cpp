#include <QApplication>

#include <gtest/gtest.h>

#include "app/application_setup.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tavelin::prepare_application(app);
    return RUN_ALL_TESTS();
}
