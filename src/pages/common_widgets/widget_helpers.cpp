#include "widget_helpers.h"

#include "cubits/text_controller.h"

#include <QLabel>
#include <QLineEdit>

void paintBlack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

void bindInput(QLineEdit* input, const std::shared_ptr<TextController>& controller) {
    input->setText(controller->text());
    controller->setText(input->text());
    QObject::connect(input, &QLineEdit::textChanged, controller.get(), &TextController::setText);
    QObject::connect(controller.get(), &TextController::textChanged, input, [input](const QString& text) {
        if (input->text() != text)
            input->setText(text);
    });
}
