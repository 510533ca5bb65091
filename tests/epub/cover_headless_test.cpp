// A cover drawn where no QGuiApplication exists: no fonts, so no text, but
// still a cover, with its picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "epub/cover_drawing.h"
#include "sample_pictures.h"

namespace bm::test {
namespace {

TEST(CoverWithoutGuiApplicationTest, HasItsPictureAndNoText) {
    ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(),
              std::string("QCoreApplication"));
    const std::string bytes =
        epub::drawCover({"Brindlemark News", "Sunday, 13 December 2026", {"The Harbour Post"}},
                        plainPicture(400, 300, Qt::red));
    const QImage cover = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                          static_cast<int>(bytes.size()));
    ASSERT_EQ(cover.size(), QSize(1072, 1448));
    const QRgb middle = cover.pixel(536, 724);
    EXPECT_GT(qRed(middle), 180);
    EXPECT_LT(qGreen(middle), 80);
    // Between the top rules and the picture: white, where the title would be.
    for (int y = 100; y < 300; y += 5) {
        for (int x = 0; x < 1072; x += 5) ASSERT_GT(qGray(cover.pixel(x, y)), 200) << x << "," << y;
    }
}

}  // namespace
}  // namespace bm::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
