/*
 * Lets the user choose one text from a list in a modal box and returns its index, or nothing when
 * the choice is cancelled. The height is worked out before the box is built, because a DialogBox
 * has a fixed size. Each button closes the dialog with a result code of its own, which comes back
 * through showOverlayDialog() and is turned into an index.
 */
#include "pick_list_dialog.h"

#include "app_colors.h"
#include "dialog_parts.h"
#include "icon_text_button.h"
#include "overlay_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kPickListWidth = 400;
constexpr int kPickListMargin = 25; // above the title and below "Cancel"
constexpr int kPickListEntryWidth = 340;
constexpr int kPickListButtonHeight = 36;
constexpr int kPickListEntryGap = 10;
constexpr int kPickListSectionGap = 20; // between the title, the entries and "Cancel"
// The dialog's result for entry i is kPickListFirstEntry + i; "Cancel", Escape
// and a dialog that goes away leave QDialog::Rejected.
constexpr int kPickListFirstEntry = QDialog::Accepted + 1;

} // namespace

// The title and the list are taken by value: the coroutine outlives the call and reads the list
// again after it resumes.
QCoro::Task<std::optional<int>> pickFromList(QWidget* context, QString title, QStringList items) {
    if (!context || items.isEmpty())
        co_return std::nullopt;

    QLabel* heading = dialogText(title, AppColors::lightGrey, 16, 20, QStringLiteral("pickListTitle"));
    // There is one gap fewer than entries: three entries take 3 * 36 + 2 * 10 = 128.
    const int entriesHeight = int(items.size()) * kPickListButtonHeight + int(items.size() - 1) * kPickListEntryGap;
    // This sum must match the layout below piece by piece. The title may wrap, so its height is
    // asked for at the full box width; with a title 20 high and three entries the box is 274 high.
    const int height = kPickListMargin + heading->heightForWidth(kPickListWidth) + kPickListSectionGap + entriesHeight +
                       kPickListSectionGap + kPickListButtonHeight + kPickListMargin;

    auto* box = new DialogBox(kPickListWidth, height);
    auto* dialog = new OverlayDialog(context, box);
    dialog->setObjectName(QStringLiteral("pickListDialog"));
    dialog->setAccessibleName(title);
    QPointer<OverlayDialog> guard(dialog);

    auto* column = new QVBoxLayout(box);
    // No side margins, so the title really gets the width it was measured with.
    column->setContentsMargins(0, kPickListMargin, 0, kPickListMargin);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addSpacing(kPickListSectionGap);
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            column->addSpacing(kPickListEntryGap);
        // Each button keeps its own copy of i, and a guard that turns null once the dialog is
        // gone.
        auto* entry = new IconTextButton(items[i], kPickListEntryWidth, kPickListButtonHeight, AppColors::grey,
                                         std::nullopt, [guard, i] {
                                             if (guard)
                                                 guard->done(kPickListFirstEntry + i);
                                         });
        entry->setObjectName(QStringLiteral("pickListItem%1").arg(i));
        // A name too long for the button is cut; the whole of it shows on hover.
        const int room = kPickListEntryWidth - entry->textLeft() - IconTextButton::kLeftGap / 2;
        if (QFontMetrics(entry->font()).horizontalAdvance(items[i]) > room)
            entry->setToolTip(items[i]);
        column->addWidget(entry, 0, Qt::AlignHCenter);
        // showOverlay() focuses the dialog when no initial focus is set, and the proxy passes that
        // on to this entry.
        if (i == 0)
            dialog->setFocusProxy(entry); // Enter picks the first entry straight away
    }
    column->addSpacing(kPickListSectionGap);
    auto* cancel = new IconTextButton(QStringLiteral("Cancel"), 100, kPickListButtonHeight, AppColors::grey,
                                      AppIcon::Cross, [guard] {
                                          if (guard)
                                              guard->reject();
                                      });
    cancel->setObjectName(QStringLiteral("pickListCancelButton"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    const int result = co_await showOverlayDialog(dialog);
    // Entries start at 2, as QDialog::Accepted is 1. Result 4 becomes index 2, while Rejected,
    // which is 0, becomes -2 and falls out in the range check.
    const int index = result - kPickListFirstEntry;
    if (index < 0 || index >= items.size())
        co_return std::nullopt;
    co_return index;
}
