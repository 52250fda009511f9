// The icons drawn from the Material Icons fonts: each one is a real glyph of
// the named icon, painted in the asked colour, centred and distinct.
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr int kIconCount = kAppIconCount;

QImage render(AppIcon icon, const QColor& color, int size) {
    return appIconPixmap(icon, color, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The glyph reached through the font's ligature (the icon's name typed as
// text), painted the same way, so a wrong code point in the table shows.
QImage renderLigature(const AppIconGlyph& glyph, const QColor& color, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(glyph.family);
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(0, size), glyph.ligature);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestAppIcons : public QObject {
    Q_OBJECT

private slots:
    // First, while nothing has drawn an icon: the text fonts must not bring
    // the icon fonts along (they are decoded on the first icon, after start-up).
    void iconFontsLoadOnFirstIcon() {
        QVERIFY(loadApplicationFonts());
        const QStringList before = QFontDatabase::families();
        QVERIFY(!before.contains(QStringLiteral("Material Icons")));
        QVERIFY(!before.contains(QStringLiteral("Material Icons Outlined")));

        QVERIFY(!inkBox(render(AppIcon::Check, Qt::white, 24)).isEmpty());
        const QStringList after = QFontDatabase::families();
        QVERIFY(after.contains(QStringLiteral("Material Icons")));
        QVERIFY(after.contains(QStringLiteral("Material Icons Outlined")));
        QVERIFY(loadIconFonts());
    }

    // The fonts built into the program are plain TrueType or OpenType: no
    // woff2, which FreeType reads only when built with brotli (Qt's own
    // FreeType on Windows is not) and the Windows font system not at all.
    void shippedFontsAreUncompressed_data() {
        QTest::addColumn<QString>("path");
        for (const char* name :
             {"MaterialIcons-Subset.ttf", "MaterialIconsOutlined-Subset.otf", "Schoolbell-Regular.ttf",
              "Antonio-300.ttf", "Antonio-400.ttf", "Antonio-700.ttf", "Roboto-Regular.ttf"})
            QTest::newRow(name) << QStringLiteral(":/assets/fonts/") + QLatin1String(name);
    }
    void shippedFontsAreUncompressed() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray tag = file.read(4);
        QVERIFY2(tag == QByteArray("\x00\x01\x00\x00", 4) || tag == "OTTO", tag.toHex().constData());
    }

    void eachIcon_data() {
        QTest::addColumn<int>("icon");
        for (int i = 0; i < kIconCount; ++i)
            QTest::addRow("%s", qPrintable(appIconGlyph(AppIcon(i)).ligature)) << i;
    }

    // Ink in the asked colour only (edges only lighter, never another hue),
    // a solid core, the glyph of the icon's name, centred in its square.
    void eachIcon() {
        QFETCH(int, icon);
        const AppIconGlyph glyph = appIconGlyph(AppIcon(icon));
        const QColor color(0xE7, 0xB4, 0x01);
        const int size = 48;
        const QImage image = render(AppIcon(icon), color, size);

        int solid = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) == 0)
                    continue;
                if (qAlpha(px) == 255) {
                    ++solid;
                    QCOMPARE(QColor(px), color);
                } else if (qAlpha(px) >= 64) { // unpremultiplied edge pixels keep the hue within rounding
                    QVERIFY2(qAbs(qRed(px) - color.red()) <= 8 && qAbs(qGreen(px) - color.green()) <= 8 &&
                                 qAbs(qBlue(px) - color.blue()) <= 8,
                             qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(QColor(px).name())));
                }
            }
        }
        QVERIFY2(solid >= 20, qPrintable(QStringLiteral("only %1 solid pixels").arg(solid)));

        // The same glyph as the one the font's ligature for the name gives.
        QCOMPARE(image, renderLigature(glyph, color, size));

        // Inside its square, roughly centred (Material glyphs keep a 2/24 margin
        // on most sides; none is pushed into a corner).
        const QRect box = inkBox(image);
        QVERIFY(QRect(0, 0, size, size).contains(box));
        QVERIFY2(
            qAbs(box.center().x() - size / 2) <= size / 6 && qAbs(box.center().y() - size / 2) <= size / 6,
            qPrintable(
                QStringLiteral("ink box %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }

    void iconsDiffer() {
        QList<QImage> images;
        for (int i = 0; i < kIconCount; ++i)
            images << render(AppIcon(i), Qt::white, 32);
        for (int i = 0; i < kIconCount; ++i)
            for (int j = i + 1; j < kIconCount; ++j)
                QVERIFY2(images[i] != images[j], qPrintable(appIconGlyph(AppIcon(i)).ligature + QStringLiteral(" = ") +
                                                            appIconGlyph(AppIcon(j)).ligature));
    }

    // A rectangle that is not square: the icon fills the centred square and
    // scales with it; the pixmap honours the device pixel ratio.
    void placementAndScale() {
        QImage wide(96, 48, QImage::Format_ARGB32_Premultiplied);
        wide.fill(Qt::transparent);
        {
            QPainter painter(&wide);
            paintAppIcon(painter, AppIcon::Menu, QRectF(0, 0, 96, 48), Qt::red);
        }
        const QRect inWide = inkBox(wide.convertToFormat(QImage::Format_ARGB32));
        const QRect alone = inkBox(render(AppIcon::Menu, Qt::red, 48));
        QCOMPARE(inWide, alone.translated(24, 0));

        const QPixmap twice = appIconPixmap(AppIcon::Menu, Qt::red, 24, 2.0);
        QCOMPARE(twice.size(), QSize(48, 48));
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        const QRect small = inkBox(render(AppIcon::Menu, Qt::red, 24));
        QVERIFY(qAbs(alone.width() - 2 * small.width()) <= 2);
        QVERIFY(qAbs(alone.height() - 2 * small.height()) <= 2);
    }
};

QTEST_MAIN(TestAppIcons)
#include "test_app_icons.moc"
