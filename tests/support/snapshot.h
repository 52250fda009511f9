#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Saves what `widget` shows as TOPOUT_SNAPSHOT_DIR/<name>.png when that
// variable names a folder, for a look at a screen in the state a test
// brought it to; does nothing otherwise.
inline void keepSnapshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("TOPOUT_SNAPSHOT_DIR");
    if (!dir.isEmpty() && widget)
        widget->grab().toImage().save(dir + QStringLiteral("/") + name + QStringLiteral(".png"));
}
