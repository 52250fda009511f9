#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLineEdit;
class TextController;

// A read-only field showing a start or end text with a calendar icon; a tap
// (or Enter or Space) picks a day, then a time, and writes them into the
// holder as "yyyy-MM-dd HH:mm". The pickers open on the field's day and
// time (now, when the field holds none). A cancel at either step keeps the
// text.
class DateTimeTextField : public QWidget {
    Q_OBJECT
public:
    DateTimeTextField(std::shared_ptr<TextController> holder, QString timeTitle, QString accessibleName,
                      QString objectName, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    // Runs the pickers as a tap does; completes when they are done.
    QCoro::Task<> pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<TextController> holder_;
    QString timeTitle_;
    QLineEdit* input_ = nullptr;
    bool picking_ = false;
};

class StartTimeTextField : public DateTimeTextField {
    Q_OBJECT
public:
    explicit StartTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent = nullptr);
};

class EndTimeTextField : public DateTimeTextField {
    Q_OBJECT
public:
    explicit EndTimeTextField(std::shared_ptr<TextController> holder, QWidget* parent = nullptr);
};
