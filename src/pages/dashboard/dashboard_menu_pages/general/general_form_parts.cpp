#include "general_form_parts.h"

#include "cubits/text_controller.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_text_input.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace general_form {

QLabel* caption(const QString& text, const QString& objectName, QWidget* parent) {
    return styledLabel(text, roboto(12, QFont::Bold), AppColors::grey, objectName, parent);
}

QVBoxLayout* column(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString inputStyle(const QString& type) {
    return QStringLiteral("%1 { color: white; background: black; border: 1px solid %2; border-radius: 5px;"
                          " padding: 0 8px; selection-background-color: %3; }"
                          " %1:focus { border-color: %3; }")
        .arg(type, AppColors::grey.name(), AppColors::accent.name());
}

AppTextInput* lineInput(const QString& accessibleName, const QString& objectName, QWidget* parent) {
    auto* input = new AppTextInput(AppColors::accent, parent);
    input->setObjectName(objectName);
    input->setAccessibleName(accessibleName);
    input->setFont(roboto(14));
    input->setFixedSize(kLeftWidth, kInputHeight);
    input->setStyleSheet(inputStyle(QStringLiteral("QLineEdit")));
    return input;
}

void bindText(QPlainTextEdit* input, const std::shared_ptr<TextController>& holder) {
    input->setPlainText(holder->text());
    QObject::connect(input, &QPlainTextEdit::textChanged, holder.get(),
                     [input, holder = holder.get()] { holder->setText(input->toPlainText()); });
    QObject::connect(holder.get(), &TextController::textChanged, input, [input](const QString& text) {
        if (input->toPlainText() != text)
            input->setPlainText(text);
    });
}

} // namespace general_form
