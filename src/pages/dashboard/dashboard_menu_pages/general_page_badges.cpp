#include "general_page_badges.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "network/image_loader.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/network_image.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/overloaded.h"
#include "pages/common_widgets/response_dialog.h"
#include "pages/common_widgets/scroll_bar_style.h"
#include "pages/common_widgets/tap_filter.h"
#include "pages/common_widgets/widget_helpers.h"
#include "pages/dashboard/dashboard_menu_pages/general_page.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace badge_ui {

const QString failedToLoad = QStringLiteral("Failed to load data");

QVBoxLayout* column(QWidget* widget, int spacing = 0) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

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
        const QRectF area((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
        paintAppIcon(painter, icon_, area, color_);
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
        shade.setColorAt(0, QColor(0, 0, 0, 179));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 5, 5);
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
        auto* layout = column(frame, 2);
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

// ---------------------------------------------------------------------------
// The gallery

// A cell of the gallery: twice as wide as high inside its insets.
constexpr int kGalleryWidth = 550;
constexpr int kGalleryHeight = 520;
constexpr int kCellInsetX = 40;
constexpr int kCellInsetY = 10;

QWidget* cellBox(QWidget* cell, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(kCellInsetX, kCellInsetY, kCellInsetX, kCellInsetY);
    layout->addWidget(cell);
    return box;
}

class UploadTile : public QWidget {
public:
    explicit UploadTile(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(Qt::white, 1.5) : Qt::NoPen);
        painter.setBrush(AppColors::darkBlueGrey);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        const QRectF icon((width() - 50) / 2.0, (height() - 50) / 2.0, 50, 50);
        paintAppIcon(painter, AppIcon::Add, icon, AppColors::lightGrey);
    }
};

// The picture of one badge with the gold indicator while it loads.
class BadgeCell : public QWidget {
public:
    BadgeCell(const QString& name, QWidget* parent) : QWidget(parent) {
        image_ = new NetworkImage(this);
        image_->setObjectName(QStringLiteral("galleryBadgeImage"));
        image_->setAttribute(Qt::WA_TransparentForMouseEvents);
        image_->setFit(NetworkImage::Fit::fitWidth);
        image_->setCornerRadius(8);
        image_->setFallbackIcon(AppIcon::BrokenImage, 50, AppColors::lightGrey);
        loading_ = new LoadingWidget(this);
        loading_->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(image_, &NetworkImage::statusChanged, loading_,
                [this](NetworkImage::Status status) { loading_->setVisible(status == NetworkImage::Status::loading); });
        image_->setUrl(uploadsUrl(QStringLiteral("events"), name));
        loading_->setVisible(image_->status() == NetworkImage::Status::loading);
    }
    int heightForWidth(int width) const override { return width / 2; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent*) override {
        image_->setGeometry(rect());
        loading_->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    NetworkImage* image_ = nullptr;
    LoadingWidget* loading_ = nullptr;
};

constexpr int cellHeight() {
    // Two columns in the inner width, each cell inset and twice as wide as high.
    return ((kGalleryWidth - 80) / 2 - 2 * kCellInsetX) / 2;
}

// What an upload needs.
struct UploadJob {
    QPointer<OverlayDialog> dialog;
    std::shared_ptr<GeneralPageCubit> cubit;
    FileChooser chooser;
};

QCoro::Task<> upload(std::shared_ptr<UploadJob> job) {
    QPointer<QWidget> context = job->dialog.data();
    // A named std::function, not a lambda converted in the call: GCC 12
    // destroys such a converted temporary of a coroutine call twice.
    std::function<QString()> choose = [job, context] { return job->chooser(context); };
    const std::optional<QString> told = co_await job->cubit->pickFiles(choose);
    if (told && job->dialog)
        co_await responseDialog(job->dialog, *told, 200);
    if (job->dialog)
        job->dialog->reject();
}

// The gallery's face while the list loads, after it failed, or loaded.
class GalleryBox : public DialogBox {
public:
    explicit GalleryBox(QWidget* parent = nullptr) : DialogBox(kGalleryWidth, kGalleryHeight, parent) {
        setObjectName(QStringLiteral("galleryBox"));
        auto* layout = column(this);
        layout->setContentsMargins(1, 1, 1, 1);
        auto* header = new QWidget(this);
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(40 + 30, 20, 30, 0);
        title_ = styledLabel(QStringLiteral("Gallery"), roboto(32), AppColors::lightGrey,
                             QStringLiteral("galleryTitle"), header);
        title_->setAlignment(Qt::AlignCenter);
        headerRow->addWidget(title_, 1);
        auto* close = closeButton(CloseCross::glyph, 24, 30, QStringLiteral("galleryCloseButton"), [this] {
            if (onClose_)
                onClose_();
        });
        headerRow->addWidget(close, 0, Qt::AlignTop);
        layout->addWidget(header);
        stack_ = new QStackedLayout;
        layout->addLayout(stack_, 1);
        auto* loading = new LoadingWidget(this);
        loading->setObjectName(QStringLiteral("galleryLoading"));
        loading->setAttribute(Qt::WA_NoSystemBackground);
        stack_->addWidget(loading);
        title_->setText(QString()); // the title belongs to the loaded gallery
    }

    void setOnClose(std::function<void()> close) { onClose_ = std::move(close); }

    void showFailed() {
        auto* failed =
            styledLabel(failedToLoad, roboto(16), AppColors::lightGrey, QStringLiteral("galleryFailed"), this);
        failed->setAlignment(Qt::AlignCenter);
        stack_->addWidget(failed);
        stack_->setCurrentWidget(failed);
    }

    void showGallery(const QStringList& names, std::function<void(const QString&)> choose,
                     std::function<void()> uploadAction, std::function<void()> close) {
        title_->setText(QStringLiteral("Gallery"));
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("galleryScrollArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setFocusPolicy(Qt::NoFocus);
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->viewport()->setAutoFillBackground(false);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->horizontalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Horizontal, 8));
        area->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, 8));
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("galleryContent"));
        auto* content = column(holder);
        content->setContentsMargins(40, 20, 40, 20);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(20);
        auto* tile = new UploadTile(holder);
        tile->setObjectName(QStringLiteral("uploadTile"));
        tile->setAccessibleName(QStringLiteral("Upload badge"));
        tile->setFixedHeight(cellHeight());
        tile->setCursor(Qt::PointingHandCursor);
        onTap(tile, uploadAction);
        tile->setFocusPolicy(Qt::TabFocus);
        grid->addWidget(cellBox(tile, holder), 0, 0);
        for (int i = 0; i < names.size(); ++i) {
            auto* cell = new BadgeCell(names[i], holder);
            cell->setObjectName(QStringLiteral("galleryBadge"));
            cell->setAccessibleName(names[i]);
            cell->setFixedHeight(cellHeight());
            cell->setCursor(Qt::PointingHandCursor);
            onTap(cell, [choose, name = names[i]] { choose(name); });
            cell->setFocusPolicy(Qt::TabFocus);
            grid->addWidget(cellBox(cell, holder), (i + 1) / 2, (i + 1) % 2);
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        content->addLayout(grid);
        content->addStretch(1);
        area->setWidget(holder);
        holder->setAutoFillBackground(false);

        auto* page = new QWidget(this);
        auto* pageLayout = column(page);
        pageLayout->addWidget(area, 1);
        auto* cancel =
            new IconTextButton(QStringLiteral("Cancel"), 80, 36, AppColors::grey, std::nullopt, std::move(close), page);
        cancel->setObjectName(QStringLiteral("galleryCancelButton"));
        auto* bottom = new QHBoxLayout;
        bottom->setContentsMargins(40, 0, 40, 20);
        bottom->addStretch(1);
        bottom->addWidget(cancel);
        pageLayout->addLayout(bottom);
        stack_->addWidget(page);
        stack_->setCurrentWidget(page);
    }

private:
    std::function<void()> onClose_;
    QLabel* title_ = nullptr;
    QStackedLayout* stack_ = nullptr;
};

QCoro::Task<> loadGallery(QPointer<OverlayDialog> dialog, QPointer<GalleryBox> box,
                          std::shared_ptr<GeneralPageCubit> cubit, FileChooser chooser) {
    QStringList names;
    try {
        names = co_await cubit->fetchBadges();
    } catch (const std::exception& error) {
        qDebug().noquote() << "loading the badges failed:" << error.what();
        names.clear();
    }
    if (!dialog || !box)
        co_return;
    if (names.isEmpty()) {
        box->showFailed();
        co_return;
    }
    std::weak_ptr<GeneralPageCubit> weak = cubit;
    box->showGallery(
        names,
        [dialog, weak](const QString& name) {
            if (auto holder = weak.lock())
                holder->setBadge(name);
            if (dialog)
                dialog->accept();
        },
        [dialog, weak, chooser] {
            if (auto holder = weak.lock(); holder && dialog)
                upload(std::make_shared<UploadJob>(UploadJob{dialog, holder, chooser}));
        },
        [dialog] {
            if (dialog)
                dialog->reject();
        });
}

} // namespace badge_ui

BadgeBlock::BadgeBlock(std::shared_ptr<GeneralPageCubit> cubit, QWidget* parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
    setObjectName(QStringLiteral("badgeBlock"));
    auto* layout = badge_ui::column(this, 6);
    layout->addWidget(styledLabel(QStringLiteral("Badge:"), roboto(12, QFont::Bold), AppColors::grey,
                                  QStringLiteral("badgeCaption"), this));
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("badgeBox"));
    box_->setFixedSize(kBoxWidth, kBoxHeight);
    badge_ui::column(box_);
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

QCoro::Task<> dialogGalery(QWidget* context, std::shared_ptr<GeneralPageCubit> cubit) {
    GeneralPage* page = GeneralPage::of(context);
    FileChooser chooser = page ? page->fileChooser() : FileChooser(chooseImageFile);
    auto* box = new badge_ui::GalleryBox;
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("galleryDialog"));
    dialog->setAccessibleName(QStringLiteral("Gallery"));
    QPointer<OverlayDialog> guard = dialog;
    box->setOnClose([guard] {
        if (guard)
            guard->reject();
    });
    badge_ui::loadGallery(guard, box, cubit, chooser);
    co_await showOverlayDialog(dialog);
}
