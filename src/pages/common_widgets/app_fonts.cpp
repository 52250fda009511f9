#include "app_fonts.h"

#include "app_assets.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>
#include <QtDebug>

namespace {

struct FontFile {
    const char* family;
    const char* path;
};

constexpr FontFile kFontFiles[] = {
    {"Roboto", ":/assets/fonts/Roboto-Light.ttf"},
    {"Roboto", ":/assets/fonts/Roboto-Regular.ttf"},
    {"Roboto", ":/assets/fonts/Roboto-Medium.ttf"},
    {"Roboto", ":/assets/fonts/Roboto-Bold.ttf"},
    {"Schoolbell", ":/assets/fonts/Schoolbell-Regular.woff2"},
    {"Antonio", ":/assets/fonts/Antonio-300.woff2"},
    {"Antonio", ":/assets/fonts/Antonio-400.woff2"},
    {"Antonio", ":/assets/fonts/Antonio-700.woff2"},
};

} // namespace

// Adds every font file once and checks the family each one provides.
static bool registerFonts()
{
    initAppAssets();

    QStringList expected;
    QSet<QString> loaded;
    for (const FontFile& file : kFontFiles) {
        const QString family = QString::fromLatin1(file.family);
        if (!expected.contains(family))
            expected << family;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
        if (id < 0)
            continue;
        if (QFontDatabase::applicationFontFamilies(id).contains(family))
            loaded.insert(family);
    }

    bool allLoaded = true;
    for (const QString& family : expected) {
        if (!loaded.contains(family)) {
            qWarning().noquote() << "Font family" << family << "could not be loaded from the application resources";
            allLoaded = false;
        }
    }
    return allLoaded;
}

bool loadApplicationFonts()
{
    static const bool result = registerFonts();
    return result;
}

QFont appFont(const QString& family, qreal pixelSize, int weight)
{
    QFont font(family);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}
