#pragma once

#include "BO/event_details.h"
#include "cubits/dashboard/check_in/check_in_page_cubit.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class CheckInContent;
class PageScaffold;

// A QR code painted from libqrencode's modules: level L, the smallest version
// that holds the text, square black modules with a thin gap between them on
// white, and a quiet margin of 10 inside the widget.
//
// The gap is a seam of a fifth of a device pixel, drawn antialiased, between
// modules that start on whole pixels: seen as a faint line, read as dark by a
// scanner. A seam of a third of a pixel or more, or modules off the pixel
// grid, and ZBar no longer finds the code.
class QrCodeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQuietMargin = 10;
    static constexpr qreal kModuleGap = 0.2; // device pixels

    explicit QrCodeWidget(QWidget* parent = nullptr);

    // Encodes `text` anew when it differs from the current one.
    void setPayload(const QString& text);
    const QString& payload() const { return payload_; }
    // Modules per side of the current symbol; 0 when nothing is encoded.
    int moduleCount() const { return moduleCount_; }

    QSize sizeHint() const override { return {400, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString payload_;
    int moduleCount_ = 0;
    QList<bool> dark_; // row by row
};

// The check-in page: the code of the current minute and the time left until
// the event ends. It creates its state holder when first shown and ends it
// when it goes.
class CheckInPage : public QWidget {
    Q_OBJECT
public:
    // `eventDetails` absent: the record could not be read; the page shows its
    // error view. The token and the user id are kept as given and unused.
    CheckInPage(QString eventId, QString authToken, QString userId, std::optional<EventDetails> eventDetails,
                std::shared_ptr<Clock> clock = systemClock(), QWidget* parent = nullptr);
    ~CheckInPage() override;

    // Null until the page was first shown.
    CheckInPageCubit* cubit() const { return cubit_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    QWidget* errorView(const QString& message);

    QString eventId_;
    QString authToken_;
    QString userId_;
    std::optional<EventDetails> eventDetails_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<CheckInPageCubit> cubit_;
    PageScaffold* scaffold_ = nullptr;
    QPointer<CheckInContent> content_;
};

// The root of a check-in window: a top bar with a close button over the
// check-in page, built from the window's arguments ("eventId", "authToken",
// "userId", "eventDetails"; absent texts read as ""). A record that is absent
// or cannot be read gives the page's error view.
class CheckInSubWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 930;

    CheckInSubWindow(qint64 windowNumber, const QJsonObject& arguments, std::shared_ptr<Clock> clock = systemClock(),
                     QWidget* parent = nullptr);

    qint64 windowNumber() const { return windowNumber_; }
    CheckInPage* page() const { return page_; }

private:
    qint64 windowNumber_;
    CheckInPage* page_ = nullptr;
};
