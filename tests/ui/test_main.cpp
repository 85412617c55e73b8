#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include "app/application_setup.h"
#include "interrupt_guard.h"

int main(int argc, char **argv)
{
    tavelin::test::install_interrupt_guard();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outside a desktop session there is no runtime folder and Qt warns about it in every test's
    // output: a private one (0700, removed at the end) stands in.
    std::optional<QTemporaryDir> runtime_dir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime_dir.emplace(QDir::tempPath() + QStringLiteral("/tavelin-test-runtime-XXXXXX"));
        if (runtime_dir->isValid()) {
            tavelin::test::remove_on_interrupt({ runtime_dir->path() });
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_dir->path()));
        }
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tavelin::prepare_application(app);
    return RUN_ALL_TESTS();
}
