#pragma once

#include <QObject>
#include <QString>

// The text of one input, owned by a state holder's state so that what the
// user typed survives every redraw. A screen binds its input widget to it.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QString text = {}) : text_(std::move(text)) {}

    const QString& text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_)
            return;
        text_ = text;
        emit textChanged(text_);
    }

signals:
    void textChanged(const QString& text);

private:
    QString text_;
};
