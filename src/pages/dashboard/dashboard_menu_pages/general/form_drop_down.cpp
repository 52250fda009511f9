#include "form_drop_down.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"

FormDropDown::FormDropDown(const QStringList& entries, int current, const QString& hint, QSize size, QWidget* parent)
    : PopupDropDown({Qt::white, AppColors::accent, 1, Qt::black, Qt::white, 8}, parent) {
    setObjectName(QStringLiteral("formDropDown"));
    setFixedSize(size);
    setFont(roboto(14));
    addItems(entries);
    setPlaceholderText(hint);
    setCurrentIndex(current);
}
