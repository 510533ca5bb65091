#include "epub/cover_drawing.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "text/failure.h"

namespace bm::epub {
namespace {

// A 6-inch reader's screen at 300 dpi: what a library shows the cover on.
constexpr int kWidth = 1072;
constexpr int kHeight = 1448;
constexpr int kMargin = 80;
constexpr int kTextWidth = kWidth - 2 * kMargin;
// Where the text and the rules sit, from the top and from the bottom.
constexpr int kTopRule = 64;
constexpr int kTitleTop = 150;
constexpr int kBottomRule = kHeight - 64;
constexpr int kSitesBottom = kHeight - 120;
constexpr int kGap = 40;
// The title shrinks from the first size to the last to fit its lines.
constexpr int kTitleSizes[] = {104, 92, 80, 68, 56};
constexpr int kTitleLines = 3;
constexpr int kDateSize = 40;
constexpr int kSiteSize = 34;
constexpr int kSiteSizeWithoutPicture = 44;
constexpr int kSiteLines = 4;
// A picture in a smaller band than this is not worth showing.
constexpr int kLeastPictureHeight = 240;
// Small pictures grow at most this much: more only shows their blur.
constexpr qreal kMostEnlargement = 2.0;
constexpr int kJpegQuality = 90;

const QString kSiteSeparator = QStringLiteral("  \u00B7  ");

// Lines of a text, centred, in one font.
struct TextBlock {
    QFont font;
    QStringList lines;

    qreal lineHeight() const { return QFontMetricsF(font).lineSpacing(); }
    qreal height() const { return lines.size() * lineHeight(); }
};

QFont coverFont(const char* family, int pixelSize, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// text wrapped to the text width, at word boundaries where it can; at most
// maxLines, the last elided when more would follow.
QStringList wrapped(const QString& text, const QFont& font, int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kTextWidth);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.size() > maxLines) {
        const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, maxLines - 1);
        lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, kTextWidth);
    }
    return lines;
}

TextBlock titleBlock(const QString& title) {
    TextBlock block;
    for (const int size : kTitleSizes) {
        block.font = coverFont("DejaVu Serif", size, true, false);
        block.lines = wrapped(title, block.font, kTitleLines + 1);
        if (block.lines.size() <= kTitleLines) return block;
    }
    block.lines = wrapped(title, block.font, kTitleLines);
    return block;
}

// "A · B · C", or "A · B · and 5 more" when all would take too many lines.
TextBlock sitesBlock(const std::vector<std::string>& sites, int pixelSize) {
    TextBlock block{coverFont("DejaVu Sans", pixelSize, false, false), {}};
    QStringList names;
    // A name breaks between names only, never within one.
    for (const std::string& site : sites)
        names << QString::fromStdString(site).replace(QLatin1Char(' '), QChar(0x00A0));
    for (qsizetype shown = names.size(); shown > 0; --shown) {
        QString text = names.mid(0, shown).join(kSiteSeparator);
        if (shown < names.size())
            text += kSiteSeparator + QStringLiteral("and %1 more").arg(names.size() - shown);
        block.lines = wrapped(text, block.font, kSiteLines + 1);
        if (block.lines.size() <= kSiteLines) return block;
    }
    block.lines = wrapped(names.value(0), block.font, kSiteLines);
    return block;
}

void drawBlock(QPainter& painter, const TextBlock& block, qreal top) {
    painter.setFont(block.font);
    for (const QString& line : block.lines) {
        painter.drawText(QRectF(kMargin, top, kTextWidth, block.lineHeight()),
                         Qt::AlignHCenter | Qt::AlignVCenter, line);
        top += block.lineHeight();
    }
}

// A thick rule with a thin one inside it, as a newspaper's masthead has.
void drawRules(QPainter& painter, int thickY, int thinY) {
    painter.fillRect(kMargin, thickY, kTextWidth, 8, Qt::black);
    painter.fillRect(kMargin, thinY, kTextWidth, 2, Qt::black);
}

void drawPicture(QPainter& painter, const QImage& picture, const QRectF& band) {
    if (picture.isNull() || band.height() < kLeastPictureHeight) return;
    const qreal scale = std::min(
        {band.width() / picture.width(), band.height() / picture.height(), kMostEnlargement});
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    const QRectF target(band.center().x() - size.width() / 2, band.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

// Title, date and a rule at the top, the sites at the bottom, the picture
// between; without a picture the sites take the middle.
void drawTextAndPicture(QPainter& painter, const CoverText& text, const QImage& picture) {
    const TextBlock title = titleBlock(QString::fromStdString(text.title));
    drawBlock(painter, title, kTitleTop);
    const TextBlock date{coverFont("DejaVu Serif", kDateSize, false, true),
                         {QString::fromStdString(text.date)}};
    const qreal dateTop = kTitleTop + title.height() + 24;
    drawBlock(painter, date, dateTop);
    const qreal ruleY = dateTop + date.height() + 36;
    painter.fillRect(QRectF(kMargin, ruleY, kTextWidth, 2), Qt::black);
    if (picture.isNull()) {
        const TextBlock sites = sitesBlock(text.sites, kSiteSizeWithoutPicture);
        drawBlock(painter, sites, (ruleY + kBottomRule - sites.height()) / 2);
        return;
    }
    const TextBlock sites = sitesBlock(text.sites, kSiteSize);
    const qreal sitesTop = kSitesBottom - sites.height();
    drawBlock(painter, sites, sitesTop);
    drawPicture(painter, picture,
                QRectF(kMargin, ruleY + kGap, kTextWidth, sitesTop - kGap - (ruleY + kGap)));
}

bool canDrawText() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::string jpegOf(const QImage& cover) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(cover))
        throw Failure(failure::kInternal,
                      "cannot encode the cover: " + writer.errorString().toStdString());
    return bytes.toStdString();
}

}  // namespace

std::string drawCover(const CoverText& text, std::string_view picture) {
    QImage cover(kWidth, kHeight, QImage::Format_RGB32);
    cover.fill(Qt::white);
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(picture.data()),
                                          static_cast<int>(picture.size()));
    {
        QPainter painter(&cover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        drawRules(painter, kTopRule, kTopRule + 16);
        drawRules(painter, kBottomRule, kBottomRule - 10);
        if (canDrawText())
            drawTextAndPicture(painter, text, image);
        else
            drawPicture(painter, image,
                        QRectF(kMargin, kTitleTop, kTextWidth, kBottomRule - kGap - kTitleTop));
    }
    return jpegOf(cover);
}

}  // namespace bm::epub
