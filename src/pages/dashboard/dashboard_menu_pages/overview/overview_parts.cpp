#include "overview_parts.h"

#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/elided_label.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace overview {

QLabel* caption(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(12, QFont::Bold), AppColors::grey, objectName, parent);
}
QLabel* value(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(20), AppColors::lightGrey, objectName, parent);
}
ElidedLabel* elidedValue(const QString& text, const QString& objectName, QWidget* parent) {
    return elidedLabel(text, roboto(20), AppColors::lightGrey, objectName, parent);
}

QVBoxLayout* column(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* captioned(const QString& captionText, QWidget* content, const QString& objectName, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(objectName);
    auto* layout = column(box, 4);
    layout->addWidget(caption(captionText, objectName + QStringLiteral("Caption"), box));
    content->setParent(box);
    layout->addWidget(content, 0, Qt::AlignLeft);
    return box;
}

bool hasStartDate(const EventDetails& details) {
    return details.startDate.isValid() && details.startDate.date().year() != 0;
}

} // namespace overview
