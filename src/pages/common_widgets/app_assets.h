#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Registers the compiled-in resources (fonts, icons). Safe to call
// repeatedly; loadApplicationFonts() and assetPixmap() call it.
void initAppAssets();

// An image shipped with the application, named by its path in the source
// tree, e.g. assetPixmap("assets/icons/close.png"). Null when missing.
QPixmap assetPixmap(const QString& path);

// `source` with every pixel painted in `color`, keeping its alpha: for
// assets drawn in one colour and shown "tinted white" or similar.
QPixmap tintedPixmap(const QPixmap& source, const QColor& color);
