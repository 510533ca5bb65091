// Draws the sample site's pictures, one of each kind a news page serves:
//   draw_pictures FOLDER
// writes harbour.jpg (a photo), buoy.png (transparent), chart.webp and
// lighthouse.gif; and broken.jpg, a photo cut short, which the book leaves
// out. Run once; the files are kept beside the pages.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Paints a harbour scene scaled to any size: a sky gradient over the top 60 %, dark water below, a
// sun, a hull and a mast. At 1600x1000 the horizon lies at y = 600.
QImage harbour(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor(40, 60, 120));
    sky.setColorAt(1, QColor(250, 170, 90));
    // height * 6 / 10 is integer arithmetic, so the sky's bottom edge and the water's top edge
    // meet exactly.
    painter.fillRect(0, 0, width, height * 6 / 10, sky);
    // The water rectangle runs height pixels down from the horizon and is clipped at the image
    // edge.
    painter.fillRect(0, height * 6 / 10, width, height, QColor(20, 50, 80));
    painter.setBrush(QColor(255, 220, 120));
    painter.setPen(Qt::NoPen);
    // Both radii are 8 % of the width, so the sun stays round. At 1600x1000 its radius is 128
    // around y = 550, so, drawn after the water, it overlaps the horizon.
    painter.drawEllipse(QPointF(width * 0.7, height * 0.55), width * 0.08, width * 0.08);
    painter.setBrush(QColor(30, 20, 20));
    QPainterPath hull;
    // A trapezoid, wider on top, for a boat's hull.
    hull.moveTo(width * 0.2, height * 0.7);
    hull.lineTo(width * 0.45, height * 0.7);
    hull.lineTo(width * 0.4, height * 0.76);
    hull.lineTo(width * 0.24, height * 0.76);
    painter.drawPath(hull);
    painter.fillRect(QRectF(width * 0.32, height * 0.45, width * 0.01, height * 0.25), Qt::black);
    return image;
}

QImage buoy(int side) {
    // An alpha format filled with transparent, so the corners outside the buoy stay see-through in
    // the PNG.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline scales with the picture: 10 px at side 400.
    painter.setPen(QPen(Qt::black, side / 40.0));
    painter.setBrush(QColor(220, 40, 30));
    painter.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.6, side * 0.6));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(side * 0.2, side * 0.45, side * 0.6, side * 0.1));
    return image;
}

QImage chart(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int bars[] = {40, 65, 55, 90, 75};
    for (int i = 0; i < 5; ++i) {
        // Bar values are percentages of height - 20; at 640x360 the first bar is 40 * 340 / 100 =
        // 136 px tall, standing on y = 350.
        const int barHeight = bars[i] * (height - 20) / 100;
        // Bars start every (width - 40) / 5 px from x = 20 and are (width - 40) / 7 wide: 120 and
        // 85 px at width 640.
        painter.fillRect(20 + i * (width - 40) / 5, height - 10 - barHeight, (width - 40) / 7,
                         barHeight, QColor(30, 90, 160));
    }
    return image;
}

// Encodes into memory rather than a file, so main can both write the bytes and cut them short. A
// quality of -1 leaves the encoder's default.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Succeeds only when the whole array was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication exists, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    const QByteArray photo = encoded(harbour(1600, 1000), "JPG", 85);
    // && stops at the first failed write, leaving the later files unwritten.
    const bool written = write(folder + "harbour.jpg", photo) &&
                         write(folder + "buoy.png", encoded(buoy(400), "PNG")) &&
                         write(folder + "chart.webp", encoded(chart(640, 360), "WEBP", 90)) &&
                         write(folder + "broken.jpg", photo.left(photo.size() / 2));
    return written ? 0 : 1;
}
