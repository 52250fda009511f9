/*
 * Maps a row's mode to fixed text; anything but edit reads as read.
 */
#include "cubits/row_edit.h"

QString rowStatusText(RowStatus status) {
    return status == RowStatus::edit ? QStringLiteral("RowStatus.edit") : QStringLiteral("RowStatus.read");
}
