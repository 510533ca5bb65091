/*
 * Draws test images with QPainter on a QImage and encodes them into memory, so tests get real JPEG
 * or PNG bytes with no file or display. harbourPicture and chartPicture scale every shape by width
 * and height, so any size gives the same scene. plainPicture fills one colour.
 */
#include "sample_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace bm::test {
namespace {

// Saves through a QBuffer over a QByteArray. Quality 85 applies to lossy formats. The result of
// save() is not checked, so an unknown format gives an empty string.
std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes.toStdString();
}

}  // namespace

std::string harbourPicture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The horizon sits at 60% of the height. For 800×500, the sky fills y 0 to 300 and the sea
    // fills y 300 to 500.
    const qreal horizon = height * 0.6;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(40, 60, 110));
    sky.setColorAt(1, QColor(240, 170, 120));
    painter.fillRect(QRectF(0, 0, width, horizon), sky);
    QLinearGradient sea(0, horizon, 0, height);
    sea.setColorAt(0, QColor(60, 90, 120));
    sea.setColorAt(1, QColor(20, 30, 50));
    painter.fillRect(QRectF(0, horizon, width, height - horizon), sea);
    painter.setBrush(QColor(255, 220, 150));
    painter.setPen(Qt::NoPen);
    // The sun's radius is 8% of the width: for a width of 800 it is 64 px, centred at x 560 on the
    // horizon.
    painter.drawEllipse(QPointF(width * 0.7, horizon), width * 0.08, width * 0.08);
    painter.setBrush(QColor(15, 15, 20));
    // The hull is a trapezoid from 10% to 16% of the height below the horizon. The mast drawn next
    // starts 5% above the horizon.
    QPainterPath hull;
    hull.moveTo(width * 0.2, horizon + height * 0.1);
    hull.lineTo(width * 0.45, horizon + height * 0.1);
    hull.lineTo(width * 0.42, horizon + height * 0.16);
    hull.lineTo(width * 0.23, horizon + height * 0.16);
    hull.closeSubpath();
    painter.drawPath(hull);
    painter.drawRect(QRectF(width * 0.3, horizon - height * 0.05, width * 0.015, height * 0.15));
    // Ends painting before the image is encoded.
    painter.end();
    return encoded(image, format);
}

std::string chartPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(40, height - 30, width - 20, height - 30);
    painter.drawLine(40, 20, 40, height - 30);
    // Each bar's height is a fraction of the plot area. For 600×300: step = 520/5 = 104, bar i
    // starts at x 50+104i and is 62.4 wide, and the 0.9 bar spans from y 45 down to the axis at y
    // 270.
    const qreal bars[] = {0.3, 0.55, 0.8, 0.65, 0.9};
    const qreal step = (width - 80) / 5.0;
    for (int i = 0; i < 5; ++i) {
        const qreal top = 20 + (height - 50) * (1 - bars[i]);
        painter.fillRect(QRectF(50 + i * step, top, step * 0.6, height - 30 - top), Qt::black);
    }
    painter.end();
    return encoded(image, "PNG");
}

std::string plainPicture(int width, int height, QColor colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image, format);
}

}  // namespace bm::test
