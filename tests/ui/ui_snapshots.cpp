// Writes PNG snapshots of the common dialogs and controls for a visual check:
//   QT_QPA_PLATFORM=offscreen build/tests/ui/ui_snapshots OUTPUT_DIR
// Not a test; nothing here asserts.
#include "pages/common_widgets/app_assets.h"
#include "pages/common_widgets/app_colors.h"
#include "pages/common_widgets/app_fonts.h"
#include "pages/common_widgets/app_icons.h"
#include "pages/common_widgets/categories_dropdown.h"
#include "pages/common_widgets/confirm_dialog.h"
#include "pages/common_widgets/icon_text_button.h"
#include "pages/common_widgets/loading_widget.h"
#include "pages/common_widgets/overlay_dialog.h"
#include "pages/common_widgets/password_field.h"
#include "pages/common_widgets/pick_list_dialog.h"
#include "pages/common_widgets/response_dialog.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QTest>

namespace {

// Set once in main before the first picture and read by save() from then on.
QString outDir;

// Every picture goes through here. The name comes without its extension: "icons" with an output
// directory of "out" ends up as out/icons.png.
void save(QWidget* widget, const QString& name) {
    // qWait keeps the event loop running, so pending layouts, repaints and timers are handled
    // before the grab; a plain sleep would hold them all back.
    QTest::qWait(100);
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    qInfo().noquote() << "wrote" << path;
}

// A busy screen to show the blur: logo, text, coloured bands.
class SampleScreen : public QWidget {
public:
    SampleScreen() { resize(1000, 650); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // Drawing into a rectangle scales the logo to 300 by 112, whatever the size of the file.
        p.drawPixmap(QRect(40, 30, 300, 112), assetPixmap(QStringLiteral("assets/icons/app_logo.png")));
        p.setFont(appFont(QStringLiteral("Roboto"), 24));
        p.setPen(AppColors::lightGrey);
        // The y of this drawText overload is the baseline, so the letters stand above 200.
        p.drawText(40, 200, QStringLiteral("Spring bouldering cup 2024 — Categories"));
        const QColor bands[] = {AppColors::accent, AppColors::grey,  AppColors::darkBlueGrey,
                                AppColors::red,    AppColors::panel, Qt::white};
        // The bound must match the six colours above. Band i starts at x = 40 + 150 * i and is 130
        // wide, which leaves gaps of 20; the last runs from 790 to 920, inside the width of 1000.
        for (int i = 0; i < 6; ++i)
            p.fillRect(40 + i * 150, 260, 130, 300, bands[i]);
        p.setFont(appFont(QStringLiteral("Schoolbell"), 30));
        p.setPen(Qt::black);
        // Black would vanish on the black screen, so this text starts inside the first band, which
        // covers x 40 to 170 and y 260 to 560.
        p.drawText(60, 320, QStringLiteral("Schoolbell"));
    }
};

// Returns a widget without a parent, which the caller has to delete. The labels need no parent of
// their own: adding them to the sheet's layout makes them its children.
QWidget* iconSheet() {
    auto* sheet = new QWidget;
    // Auto-fill paints the palette's Window colour, so the black set below becomes the ground for
    // the light icons.
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, Qt::black);
    sheet->setPalette(palette);
    auto* grid = new QGridLayout(sheet);
    const int count = kAppIconCount;
    // The casts to AppIcon need the enum's values to run from 0 to the count without gaps.
    for (int i = 0; i < count; ++i) {
        auto* big = new QLabel;
        big->setPixmap(appIconPixmap(AppIcon(i), AppColors::lightGrey, 48));
        auto* small = new QLabel;
        small->setPixmap(appIconPixmap(AppIcon(i), AppColors::accent, 24));
        // Nine icons to a line, each line taking two grid rows, the large size above the small.
        // Icon 10 gets its large label at row 2, column 1 and its small one at row 3. The images
        // added below use row 6, which stays free up to 27 icons.
        grid->addWidget(big, (i / 9) * 2, i % 9);
        grid->addWidget(small, (i / 9) * 2 + 1, i % 9);
    }
    const QStringList assets = {"app_logo",    "close",         "chevron-down",
                                "IconFlashed", "IconCompleted", "IconNotCompleted"};
    // Matched to assets by index, so both lists must keep the same order and length. Each width is
    // doubled when scaling: the logo is drawn 480 wide, its height following in proportion.
    const int widths[] = {240, 15, 30, 17, 21, 25};
    for (int i = 0; i < assets.size(); ++i) {
        auto* label = new QLabel;
        const QPixmap pixmap = assetPixmap(QStringLiteral("assets/icons/%1.png").arg(assets[i]));
        label->setPixmap(pixmap.scaledToWidth(widths[i] * 2, Qt::SmoothTransformation));
        grid->addWidget(label, 6, i * 2 - (i ? 1 : 0), 1, i ? 1 : 2);
    }
    return sheet;
}

// Like iconSheet(), hands a parentless widget to the caller, with its layout making the buttons
// and fields its children.
QWidget* controls() {
    auto* panel = new QWidget;
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel->setPalette(palette);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new IconTextButton(QStringLiteral("New"), 110, 36, AppColors::grey, AppIcon::Add), 0, 0);
    grid->addWidget(new IconTextButton(QStringLiteral("Edit"), 110, 36, AppColors::grey, AppIcon::Edit), 0, 1);
    grid->addWidget(new IconTextButton(QStringLiteral("Delete this gym"), 290, 36, AppColors::red, AppIcon::Delete), 0,
                    2);
    // Spans columns 0 and 1, which the first row fills with two separate buttons.
    grid->addWidget(
        new IconTextButton(QStringLiteral("Publish event"), 180, 36, AppColors::darkBlueGrey, AppIcon::PlayOutline), 1,
        0, 1, 2);
    // The one button made without an icon, to show the text-only form.
    grid->addWidget(new IconTextButton(QStringLiteral("Cancel"), 80, 36, AppColors::grey), 1, 2);
    grid->addWidget(
        new IconTextButton(QStringLiteral("Display check-in QR code"), 240, 36, AppColors::grey, AppIcon::GridView), 2,
        0, 1, 2);
    grid->addWidget(
        new IconTextButton(QStringLiteral("Recalculate event"), 180, 36, AppColors::grey, AppIcon::RotateLeft), 2, 2);
    auto* hidden = new QLineEdit(QStringLiteral("secret"));
    grid->addWidget(new PasswordField(QStringLiteral("Current password"), hidden), 3, 0, 1, 2);
    // Same text as in the first field, so the two can be compared by how they show it.
    auto* shown = new QLineEdit(QStringLiteral("secret"));
    auto* shownField = new PasswordField(QStringLiteral("New password"), shown);
    shownField->setTextHidden(false);
    grid->addWidget(shownField, 3, 2);
    return panel;
}

} // namespace

// The dialogs share one screen, so each is photographed, closed and given time to go before the
// next opens; otherwise it could still be in the following picture.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(outDir);
    // Has to come before anything is painted, as SampleScreen asks for its fonts by family name.
    loadApplicationFonts();

    SampleScreen screen;
    screen.show();
    // Only a warning, because grab() renders the widget itself and does not read the display.
    if (!QTest::qWaitForWindowExposed(&screen))
        qWarning() << "window not exposed";

    // Relies on the call returning while the dialog is still up, since the next line takes its
    // picture.
    confirmDialog(&screen, QStringLiteral("Are you sure you want to delete this route?"));
    save(&screen, QStringLiteral("confirm_dialog"));
    // last() needs a list that is not empty, so the dialog must still be open here.
    OverlayDialog::shownIn(&screen).last()->reject();
    QTest::qWait(50);

    confirmDialogDoubleText(&screen, QStringLiteral("Do you want to publish the event?"),
                            QStringLiteral("Participants will see it in the app."), 400, 220);
    save(&screen, QStringLiteral("confirm_double_text"));
    OverlayDialog::shownIn(&screen).last()->reject();
    QTest::qWait(50);

    // The pick list with a name too long for its button.
    pickFromList(&screen, QStringLiteral("Which event should the scoreboard show?"),
                 {QStringLiteral("Spring Bouldering Cup"),
                  QStringLiteral("Transylvania Open 2026: Youth, Masters and Para-climbing Finals"),
                  QStringLiteral("Night Session")});
    save(&screen, QStringLiteral("pick_list"));
    OverlayDialog::shownIn(&screen).last()->reject();
    QTest::qWait(50);

    responseDialog(&screen, QStringLiteral("Event saved successfully"), 150);
    // Number 2 is taken first; number 1 follows a little over a second later.
    save(&screen, QStringLiteral("response_dialog_2"));
    QTest::qWait(1000);
    save(&screen, QStringLiteral("response_dialog_1"));
    // No reject() for this dialog. The next pictures are of other windows, so it could not appear
    // in them.
    QTest::qWait(1200);

    // Declared after app, so the sheet is destroyed before it; widgets must not outlive the
    // QApplication.
    std::unique_ptr<QWidget> sheet(iconSheet());
    sheet->show();
    if (!QTest::qWaitForWindowExposed(sheet.get()))
        qWarning() << "window not exposed";
    save(sheet.get(), QStringLiteral("icons"));

    std::unique_ptr<QWidget> panel(controls());
    panel->show();
    if (!QTest::qWaitForWindowExposed(panel.get()))
        qWarning() << "window not exposed";
    save(panel.get(), QStringLiteral("controls"));

    // The category picker: the box, and its list open over it with a long
    // name and a focused row.
    QWidget pickerScreen;
    pickerScreen.resize(520, 300);
    pickerScreen.setAutoFillBackground(true);
    QPalette black = pickerScreen.palette();
    black.setColor(QPalette::Window, Qt::black);
    pickerScreen.setPalette(black);
    QList<Category> categories;
    // The id is the list's size before the append, so "Open" gets "0" and "Kids" gets "3".
    for (const char* name : {"Open", "Youth", "Masters over fifty with a rather long category name", "Kids"})
        categories << Category{QString::number(categories.size()), {}, QString::fromUtf8(name), {}, {}, {}};
    // Both pickers are created before their parent is shown, so they become visible along with it.
    // This one stays closed beside the opened one.
    auto* closedPicker =
        new CategoryDropdownWidget(categories[0], categories, {}, {}, QStringLiteral("Ana"), &pickerScreen);
    closedPicker->move(20, 20);
    auto* picker = new CategoryDropdownWidget(categories[0], categories, {}, {}, QStringLiteral("Ana"), &pickerScreen);
    picker->move(280, 40);
    pickerScreen.show();
    if (!QTest::qWaitForWindowExposed(&pickerScreen))
        qWarning() << "window not exposed";
    // Opened only once the window is up, and just before the picture.
    picker->openList();
    save(&pickerScreen, QStringLiteral("category_picker"));

    LoadingWidget loading;
    loading.resize(400, 300);
    loading.show();
    // With the 100 ms in save(), the widget has run for about 600 ms when it is grabbed.
    QTest::qWait(500);
    save(&loading, QStringLiteral("loading"));
    return 0;
}
