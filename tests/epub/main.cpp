#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    // The cover's fonts come from a QGuiApplication's platform; the
    // offscreen one needs no display, as in the program's unattended runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
