#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The preparer hands its results back through the event loop; the
    // images need no display, so no QGuiApplication.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
