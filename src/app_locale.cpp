#include "app_locale.h"

const QLocale& globalLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

QLocale resolveLocale(const QLocale& system, const QList<QLocale>& supported) {
    for (const QLocale& candidate : supported) {
        if (candidate.language() == system.language() && candidate.territory() == system.territory())
            return candidate;
    }
    return globalLocale();
}
