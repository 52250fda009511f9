#include "app_fonts.h"

#include "app_assets.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <QtDebug>

namespace {

struct FontFile {
    const char* family;
    const char* path;
};

constexpr FontFile kFontFiles[] = {
    {"Roboto", ":/assets/fonts/Roboto-Light.ttf"},           {"Roboto", ":/assets/fonts/Roboto-Regular.ttf"},
    {"Roboto", ":/assets/fonts/Roboto-Medium.ttf"},          {"Roboto", ":/assets/fonts/Roboto-Bold.ttf"},
    {"Schoolbell", ":/assets/fonts/Schoolbell-Regular.ttf"}, {"Antonio", ":/assets/fonts/Antonio-300.ttf"},
    {"Antonio", ":/assets/fonts/Antonio-400.ttf"},           {"Antonio", ":/assets/fonts/Antonio-700.ttf"},
};

// Adds the files of one family and checks that they provide it; warns once
// when they do not (the toolkit would otherwise fall back silently).
bool registerFamily(const QString& family) {
    initAppAssets();
    bool loaded = false;
    for (const FontFile& file : kFontFiles) {
        if (family != QLatin1String(file.family))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family))
            loaded = true;
    }
    if (!loaded)
        qWarning().noquote() << "Font family" << family << "could not be loaded from the application resources";
    return loaded;
}

// Decoding a font costs start-up time, so each family is registered when it
// is first asked for, once. GUI thread only, like the fonts themselves.
bool ensureFamily(const QString& family) {
    static QHash<QString, bool> registered;
    const auto found = registered.constFind(family);
    if (found != registered.constEnd())
        return *found;
    for (const FontFile& file : kFontFiles) {
        if (family == QLatin1String(file.family))
            return *registered.insert(family, registerFamily(family));
    }
    return false; // not one of ours: a system font
}

} // namespace

bool loadApplicationFonts() {
    bool allLoaded = true;
    QStringList families;
    for (const FontFile& file : kFontFiles) {
        const QString family = QString::fromLatin1(file.family);
        if (!families.contains(family)) {
            families << family;
            allLoaded &= ensureFamily(family);
        }
    }
    return allLoaded;
}

QFont appFont(const QString& family, qreal pixelSize, int weight) {
    ensureFamily(family);
    QFont font(family);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont roboto(qreal pixelSize, int weight) {
    return appFont(QStringLiteral("Roboto"), pixelSize, weight);
}
