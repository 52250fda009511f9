#include "badge_gallery_dialog.h"

#include "cubits/dashboard/general/general_page_cubit.h"
#include "general_form_parts.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace badge_gallery {

const QString failedToLoad = QStringLiteral("Failed to load data");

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
        auto* layout = general_form::column(this);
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
        auto* content = general_form::column(holder);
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
        auto* pageLayout = general_form::column(page);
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

} // namespace badge_gallery

QCoro::Task<> dialogGalery(QWidget* context, std::shared_ptr<GeneralPageCubit> cubit) {
    GeneralPage* page = GeneralPage::of(context);
    FileChooser chooser = page ? page->fileChooser() : FileChooser(chooseImageFile);
    auto* box = new badge_gallery::GalleryBox;
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("galleryDialog"));
    dialog->setAccessibleName(QStringLiteral("Gallery"));
    QPointer<OverlayDialog> guard = dialog;
    box->setOnClose([guard] {
        if (guard)
            guard->reject();
    });
    badge_gallery::loadGallery(guard, box, cubit, chooser);
    co_await showOverlayDialog(dialog);
}
