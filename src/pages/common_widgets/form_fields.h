#pragma once

#include <QSize>
#include <QString>

class AppTextInput;
class QWidget;

// The fields of the application's forms (the gym editor, the desk
// registration).

// The style sheet body of a form's field, an input or a drop-down: black,
// white text, a 1-wide grey border rounded 5, 10 of space left and right,
// the selection in grey.
QString formFieldStyle();

// A text input of a form: that look, the border white under the keyboard
// focus, white "Roboto" 14 text and a light grey blinking cursor; `size`
// big, named `label` for assistive technology.
AppTextInput* formTextInput(const QString& objectName, const QString& label, QSize size);

// A field under its label: the label (white "Roboto" 14, weight 600,
// object name `labelName`), which also labels the field for assistive
// technology, 7 of space, then the field.
QWidget* labelledField(const QString& label, QWidget* field, const QString& labelName);
