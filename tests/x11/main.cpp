#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The converter road waits on Qt's event loop; no display is needed for it.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
