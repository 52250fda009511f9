#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// A labelled password input, 260 x 60: the label (white, "Roboto" 14), 7 of
// space, and the input (32 high, black, grey text and outline, corners
// rounded 5, or 10 while it has the keyboard focus) with an eye button at its
// right end. The text starts hidden as "•"; the eye shows a crossed-out eye
// while hidden and an open eye while shown, and each press flips it. The eye
// takes no keyboard focus, so Tab goes from one input to the next.
//
// `input` is the caller's text input: the field places it inside itself (it
// becomes a child of the field, as with a layout) and styles it; the caller
// keeps reading and writing its text.
class PasswordField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 60;

    PasswordField(const QString& label, QLineEdit* input, QWidget* parent = nullptr);

    // True while the text shows as "•" (named so as not to hide QWidget::isHidden).
    bool isTextHidden() const { return textHidden_; }
    void setTextHidden(bool hidden);
    void toggleTextHidden() { setTextHidden(!textHidden_); }

    QLineEdit* input() const { return input_; }
    QToolButton* eyeButton() const { return eye_; }

signals:
    void textHiddenChanged(bool hidden);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEye();
    void updateEye();

    QLabel* label_ = nullptr;
    QPointer<QLineEdit> input_;
    QToolButton* eye_ = nullptr;
    bool textHidden_ = true;
};
