#include "general_page_badges.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "network/image_loader.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/general/badge_gallery_dialog.h"
#include "pages/dashboard/dashboard_menu_pages/general/general_form_parts.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace badge_ui {

// An icon drawn in a colour; a control when given an action.
class IconView : public QWidget {
public:
    IconView(AppIcon icon, int size, QColor color, QWidget* parent)
        : QWidget(parent), icon_(icon), size_(size), color_(std::move(color)) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred by the icon's own size rather than the widget's, so the tap area can be larger
        // than the drawing: a 24 icon in a 30 area starts at 3, 3.
        const QRectF area((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
        paintAppIcon(painter, icon_, area, color_);
        // The ring needs no focus handler, since QWidget's own focus events already schedule a
        // repaint.
        if (hasFocus()) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }

private:
    AppIcon icon_;
    int size_;
    QColor color_;
};

// The cross over a badge (24, light grey) that takes it off the event.
QWidget* removeBadgeControl(QWidget* parent, std::function<void()> action) {
    auto* remove = new IconView(AppIcon::Cross, 24, AppColors::lightGrey, parent);
    remove->setFixedSize(24, 24);
    remove->setObjectName(QStringLiteral("clearBadgeButton"));
    remove->setAccessibleName(QStringLiteral("Remove badge"));
    remove->setCursor(Qt::PointingHandCursor);
    onTap(remove, std::move(action));
    remove->setFocusPolicy(Qt::TabFocus);
    return remove;
}

// The frame of the badge box: a 1-wide light grey border rounded 5 (white
// and thicker while focused).
class BadgeFrame : public QWidget {
public:
    explicit BadgeFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(hasFocus() ? QColor(Qt::white) : AppColors::lightGrey, hasFocus() ? 1.5 : 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the middle of the 1-wide pen on pixel centres, so the line
        // stays sharp and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
};

// A shade from black at 70 % at the top to nothing at the middle.
class Shade : public QWidget {
public:
    explicit Shade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height() / 2.0);
        // An alpha of 179 out of 255 is about 70 %.
        shade.setColorAt(0, QColor(0, 0, 0, 179));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 5, 5);
        // The clip uses the same radius of 5 as the picture below, so the shade does not darken
        // the corners outside it.
        painter.setClipPath(clip);
        painter.fillRect(QRectF(0, 0, width(), height() / 2.0), shade);
    }
};

QWidget* loadedBox(const GeneralPageLoadedState& loaded, std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent) {
    auto* frame = new BadgeFrame(parent);
    frame->setObjectName(QStringLiteral("badgeFrame"));
    frame->setCursor(Qt::PointingHandCursor);
    std::weak_ptr<GeneralPageCubit> weak = cubit;
    QPointer<QWidget> guard = frame;
    onTap(frame, [weak, guard] {
        if (auto holder = weak.lock(); holder && guard)
            dialogGalery(guard, holder);
    });
    frame->setFocusPolicy(Qt::TabFocus);
    if (loaded.imageName.isEmpty()) {
        frame->setAccessibleName(QStringLiteral("Add badge"));
        auto* layout = general_form::column(frame, 2);
        layout->setContentsMargins(0, 16, 0, 0);
        auto* plus = new IconView(AppIcon::Add, 30, AppColors::lightGrey, frame);
        plus->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(plus, 0, Qt::AlignHCenter);
        auto* text = styledLabel(QStringLiteral("Add badge"), roboto(14), AppColors::lightGrey,
                                 QStringLiteral("addBadgeText"), frame);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(text, 0, Qt::AlignHCenter);
        layout->addStretch(1);
        return frame;
    }
    frame->setAccessibleName(QStringLiteral("Change badge"));
    auto* image = new NetworkImage(frame);
    image->setObjectName(QStringLiteral("badgeImage"));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setFit(NetworkImage::Fit::fitWidth);
    image->setCornerRadius(5);
    image->setGeometry(0, 0, BadgeBlock::kBoxWidth, BadgeBlock::kBoxHeight);
    image->setUrl(uploadsUrl(QStringLiteral("events"), loaded.imageName));
    auto* shade = new Shade(frame);
    shade->setGeometry(image->geometry());
    auto* remove = removeBadgeControl(frame, [weak] {
        if (auto holder = weak.lock())
            holder->clearImage();
    });
    remove->move(BadgeBlock::kBoxWidth - 10 - 24, 10);
    return frame;
}

} // namespace badge_ui

BadgeBlock::BadgeBlock(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("badgeBlock"));
    auto* layout = general_form::column(this, 6);
    layout->addWidget(styledLabel(QStringLiteral("Badge:"), roboto(12, QFont::Bold), AppColors::grey,
                                  QStringLiteral("badgeCaption"), this));
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("badgeBox"));
    box_->setFixedSize(kBoxWidth, kBoxHeight);
    general_form::column(box_);
    layout->addWidget(box_);
    for (const QString& note : {QStringLiteral("Replace this image by clicking the x and selecting a new one."),
                                QStringLiteral("The longer side of the image should be under 400px.")}) {
        auto* label = styledLabel(note, roboto(11), AppColors::lightGrey, QStringLiteral("badgeNote"), this);
        label->setWordWrap(true);
        label->setFixedWidth(kBoxWidth);
        layout->addWidget(label);
    }
    connect(cubit_.get(), &CubitBase::stateChanged, this, &BadgeBlock::redraw);
    redraw();
}

void BadgeBlock::redraw() {
    QWidget* next = std::visit(
        overloaded{
            [&](const GeneralPageLoadedState& loaded) -> QWidget* { return badge_ui::loadedBox(loaded, cubit_, box_); },
            [&](const GeneralPageLoadingState&) -> QWidget* {
                auto* loading = new LoadingWidget(box_);
                loading->setObjectName(QStringLiteral("badgeLoading"));
                return loading;
            },
            [&](const GeneralPageErrorState& error) -> QWidget* {
                auto* label =
                    styledLabel(error.message, roboto(12), AppColors::lightGrey, QStringLiteral("badgeError"), box_);
                label->setAlignment(Qt::AlignCenter);
                label->setWordWrap(true);
                return label;
            },
            [&](const GeneralPageInitialState&) -> QWidget* {
                return styledLabel(QStringLiteral("Unexpected state."), roboto(12), AppColors::lightGrey,
                                   QStringLiteral("badgeError"), box_);
            },
        },
        cubit_->state());
    if (shown_) {
        shown_->hide();
        shown_->deleteLater(); // it may be running the tap that led here
    }
    box_->layout()->addWidget(next);
    shown_ = next;
}
