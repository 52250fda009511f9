#include "pick_list_panel.h"

#include "app_assets.h"
#include "scroll_bar_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

PickListPanel::PickListPanel(const QString& objectName, const QString& accessibleName, QSize size,
                             const QString& scrollName, PickListLook look)
    : RoundedPanel(look.fill, look.border, 10) {
    setObjectName(objectName);
    setAccessibleName(accessibleName);
    setFixedSize(size);
    if (scrollName.isEmpty()) {
        content_ = this;
        column_ = new QVBoxLayout(this);
    } else {
        area_ = new QScrollArea(this);
        area_->setObjectName(scrollName);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setFocusPolicy(Qt::NoFocus);
        area_->setWidgetResizable(true);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->verticalScrollBar()->setStyleSheet(appScrollBarStyle(Qt::Vertical, look.scrollBarWidth));
        area_->viewport()->setAutoFillBackground(false);
        content_ = new QWidget;
        column_ = new QVBoxLayout(content_);
        area_->setWidget(content_);
        content_->setAutoFillBackground(false); // setWidget turned it on: the panel shows through
        auto* frame = new QVBoxLayout(this);
        frame->setContentsMargins(look.frame);
        frame->addWidget(area_);
    }
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

QLabel* pickListChevron(int width, const QString& objectName, QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setObjectName(objectName);
    const QPixmap pixmap = assetPixmap(QStringLiteral("assets/icons/chevron-down.png"));
    if (!pixmap.isNull())
        image->setPixmap(pixmap.scaledToWidth(std::max(1, width), Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}
