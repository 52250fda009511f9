#pragma once

#include <QString>

#include <memory>

class AppTextInput;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;
class TextController;

// What the pieces of the General page's form share: its sizes, captions,
// columns and inputs.
namespace general_form {

constexpr int kLeftWidth = 260;
constexpr int kLeftHeight = 450;
constexpr int kColumnGap = 118;
constexpr int kRightHeight = 400;
constexpr int kInputHeight = 32;
constexpr int kBottomWidth = 260;
constexpr int kBottomHeight = 325;

QLabel* caption(const QString& text, const QString& objectName, QWidget* parent);

QVBoxLayout* column(QWidget* widget, int spacing = 0);

// Inputs: white "Roboto" 14 on black, a grey border rounded 5, gold while
// focused.
QString inputStyle(const QString& type);

AppTextInput* lineInput(const QString& accessibleName, const QString& objectName, QWidget* parent);

// Keeps a multi-line field and a text holder showing the same text.
void bindText(QPlainTextEdit* input, const std::shared_ptr<TextController>& holder);

} // namespace general_form
