#include "scorecard_choice.h"

#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace {

// The three statuses in the order shown and cycled.
const QString kStatuses[3] = {QString(), QStringLiteral("completed"), QStringLiteral("flashed")};
const char* const kIcons[3] = {"assets/icons/IconNotCompleted.png", "assets/icons/IconCompleted.png",
                               "assets/icons/IconFlashed.png"};
const char* const kNames[3] = {"None", "Top", "Flash"};
const char* const kKeys[3] = {"0", "T", "F"};

int indexOf(const QString& status) {
    for (int i = 0; i < 3; ++i)
        if (kStatuses[i] == status)
            return i;
    return 0;
}

} // namespace

ScorecardChoice::ScorecardChoice(const QString& routeName, int row, QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("scorecardChoice") + QString::number(row));
    setAccessibleName(routeName);
    setFlat(true);
    setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0; padding: 0; }"
                                 " QRadioButton { border: 1px solid transparent; border-radius: 6px; padding: 3px; "
                                 "background: transparent; }"
                                 " QRadioButton::indicator { width: 0; height: 0; }"
                                 " QRadioButton:checked { background: %1; border-color: %2; }"
                                 " QRadioButton:focus { border-color: white; }")
                      .arg(AppColors::darkBlueGrey.name(), AppColors::grey.name()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(this);
        button->setObjectName(QStringLiteral("card%1%2").arg(QLatin1String(kNames[i])).arg(row));
        button->setAccessibleName(routeName + QStringLiteral(": ") + ScorecardCubit::statusWord(kStatuses[i]));
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(ScorecardCubit::statusWord(kStatuses[i]), QLatin1String(kKeys[i])));
        const QPixmap icon = assetPixmap(QString::fromLatin1(kIcons[i]));
        button->setIcon(
            QIcon(icon.isNull() ? icon : icon.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        button->setIconSize(QSize(18, 18));
        button->setFixedSize(28, 28);
        // A click takes the keyboard to the line too, so that typing goes on
        // from the line last clicked.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->installEventFilter(this);
        const QString status = kStatuses[i];
        connect(button, &QRadioButton::clicked, this, [this, status] { emit chosen(status); });
        buttons_[i] = button;
        line->addWidget(button);
    }
    saving_ = styledLabel(QString(), roboto(14, QFont::Bold), AppColors::grey,
                          QStringLiteral("cardSaving") + QString::number(row), this);
    saving_->setFixedWidth(16);
    saving_->setAlignment(Qt::AlignCenter);
    line->addWidget(saving_);
    setFixedHeight(30);
}

QRadioButton* ScorecardChoice::button(const QString& status) const {
    return buttons_[indexOf(status)];
}

QString ScorecardChoice::shownStatus() const {
    for (int i = 0; i < 3; ++i)
        if (buttons_[i]->isChecked())
            return kStatuses[i];
    return QString();
}

QString ScorecardChoice::nextStatus(const QString& status) {
    return kStatuses[(indexOf(status) + 1) % 3];
}

void ScorecardChoice::takeFocus() {
    button(shownStatus())->setFocus(Qt::OtherFocusReason);
}

void ScorecardChoice::showEntry(const ScorecardEntry& entry) {
    QRadioButton* checked = button(entry.status);
    if (!checked->isChecked()) {
        const bool focused =
            std::any_of(std::begin(buttons_), std::end(buttons_), [](const QRadioButton* b) { return b->hasFocus(); });
        checked->setChecked(true);
        if (focused)
            checked->setFocus(Qt::OtherFocusReason);
    }
    QString mark, said;
    QColor color = AppColors::grey;
    switch (entry.saving) {
    case ScorecardEntry::Saving::idle:
        break;
    case ScorecardEntry::Saving::saving:
        mark = QStringLiteral("\u2026");
        said = QStringLiteral("Saving");
        break;
    case ScorecardEntry::Saving::waiting:
        mark = QStringLiteral("\u2191");
        said = QStringLiteral("Waiting to send: ") + entry.message;
        color = AppColors::accent;
        break;
    case ScorecardEntry::Saving::saved:
        mark = QStringLiteral("\u2713");
        said = QStringLiteral("Saved");
        color = AppColors::accent;
        break;
    case ScorecardEntry::Saving::failed:
        mark = QStringLiteral("!");
        said = QStringLiteral("Not saved: ") + entry.message;
        color = QColor(0xFF, 0x52, 0x52);
        break;
    }
    saving_->setText(mark);
    saving_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    saving_->setToolTip(said);
    saving_->setAccessibleName(said);
    setAccessibleDescription(said);
}

bool ScorecardChoice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        emit moveRequested(Move::up);
        return true;
    case Qt::Key_Down:
        emit moveRequested(Move::down);
        return true;
    case Qt::Key_PageUp:
        emit moveRequested(Move::pageUp);
        return true;
    case Qt::Key_PageDown:
        emit moveRequested(Move::pageDown);
        return true;
    case Qt::Key_Home:
        emit moveRequested(Move::first);
        return true;
    case Qt::Key_End:
        emit moveRequested(Move::last);
        return true;
    case Qt::Key_T:
        emit chosen(kStatuses[1]);
        return true;
    case Qt::Key_F:
        emit chosen(kStatuses[2]);
        return true;
    case Qt::Key_0:
        emit chosen(kStatuses[0]);
        return true;
    case Qt::Key_Space:
        if (!key->isAutoRepeat())
            emit chosen(nextStatus(shownStatus()));
        return true;
    default:
        return false;
    }
}
