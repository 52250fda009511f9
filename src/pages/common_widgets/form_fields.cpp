#include "form_fields.h"

#include "app_colors.h"
#include "app_fonts.h"
#include "app_text_input.h"
#include "widget_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

QString formFieldStyle() {
    return QStringLiteral("background: black; color: white; border: 1px solid %1; border-radius: 5px;"
                          " padding: 0px 10px; selection-background-color: %1; selection-color: white;")
        .arg(AppColors::grey.name());
}

AppTextInput* formTextInput(const QString& objectName, const QString& label, QSize size) {
    auto* input = new AppTextInput(AppColors::lightGrey);
    input->setObjectName(objectName);
    input->setAccessibleName(label);
    input->setFont(roboto(14));
    input->setFixedSize(size);
    input->setStyleSheet(
        QStringLiteral("QLineEdit { %1 } QLineEdit:focus { border-color: white; }").arg(formFieldStyle()));
    return input;
}

QWidget* labelledField(const QString& label, QWidget* field, const QString& labelName) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* shown = styledLabel(label, roboto(14, QFont::DemiBold), Qt::white, labelName, box);
    shown->setBuddy(field);
    column->addWidget(shown);
    column->addSpacing(7);
    column->addWidget(field);
    return box;
}
