#pragma once

#include <QLabel>

// A one-line label that shows its text cut with an ellipsis at its right end
// when the text is wider than the label. fullText() is the whole text, which
// also names the label for assistive technology.
//
// A text may end in a part that must stay whole, such as a count: given as
// `kept`, only what comes before it is cut ("A very long categ… (12)").
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QString fullText() const { return fullText_; }
    void setFullText(const QString& text);
    // The text `cut` followed by `kept`, of which only `cut` is shortened.
    void setFullText(const QString& cut, const QString& kept);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString fullText_;
    QString kept_; // the end of fullText_ that is never cut
};

// An elided label of `text` in `font` and `color` on a transparent
// background, as styledLabel makes a plain one.
ElidedLabel* elidedLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName,
                         QWidget* parent = nullptr);
