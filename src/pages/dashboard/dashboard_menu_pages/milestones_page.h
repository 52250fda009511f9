#pragma once

#include "cubits/dashboard/milestones/milestones_page_state.h"
#include "pages/common_widgets/row_edit_page.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IconTextButton;
class MilestonesPageCubit;
class MilestonesScreen;
class PopupLayer;
class QLineEdit;

// The milestones page of the event dashboard: the table in an area that
// scrolls sideways, 800 wide in a window narrower than 1000, else the
// window's width less 200 (see RowEditPage).
class MilestonesPage : public RowEditPage<MilestonesPageCubit, MilestonesScreen> {
    Q_OBJECT
public:
    explicit MilestonesPage(std::shared_ptr<MilestonesPageCubit> cubit, QWidget* parent = nullptr);
};

// The rule cell of a row: the row's rule kind by name ("POINTS SCORED" when
// none of the loaded kinds matches). In read a plain label; in edit a framed
// control named with its rule ("Rule: ROUTES FLASHED, row 2") whose label
// box and down arrow open the rule list over the label: 131 wide (wider when
// a name needs it to keep 10 free on both sides), 30 per rule kind and 40
// more high, from 5 above the label's top, or, with no room below, rising
// from its top. Choosing an entry closes the list and runs `choose` with the
// kind's name.
class MilestoneRuleCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListWidth = 131;
    static constexpr int kEntryPitch = 30; // an entry and the space below it
    static constexpr int kListExtra = 40;
    static constexpr int kLabelWidth = 140;
    static constexpr int kLabelHeight = 21;
    static constexpr int kTextInset = 10; // left of a text, and right of a name in the list

    // The rule list's width for these rule kinds.
    static int listWidth(const QList<MilestoneType>& types);

    MilestoneRuleCell(RowStatus status, int row, QString label, QList<MilestoneType> types,
                      std::function<void(const QString& name)> choose, QWidget* parent = nullptr);

    // Opens the rule list as a click does; nothing in read or while open.
    void openList();
    // The open rule list, or null.
    PopupLayer* list() const;
    // The box the label stands in; the list is placed over it.
    QWidget* labelBox() const { return labelBox_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool editing_ = false;
    QList<MilestoneType> types_;
    std::function<void(const QString&)> choose_;
    QWidget* labelBox_ = nullptr;
    QPointer<PopupLayer> list_;
};

// The table of one loaded state: "New" and a row per milestone with name,
// rule and parameter. Rows in edit have a "name" and a "parameter" input,
// each starting from the milestone and writing every change into it; the
// parameter input keeps only a number with at most three decimals and caps
// it for the rule kind as it is typed.
class MilestonesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 230;
    static constexpr int kRuleHeaderWidth = 175;
    static constexpr int kRuleWidth = 174;
    static constexpr int kParameterWidth = 70;

    MilestonesScreen(const MilestonesPageLoadedState& state, std::shared_ptr<MilestonesPageCubit> cubit,
                     QWidget* parent = nullptr);

    // The label of the rule kind `typeId`: the name of the first of `types`
    // with that id, else the default rule's.
    static QString ruleLabel(const QList<MilestoneType>& types, const QString& typeId);
    // What the parameter input keeps of a changed text: its digits, with one
    // point after the first digit and at most three decimals after it (any
    // other key is left out). The rule kind's cap comes after, by the rule
    // the holder saves by (MilestoneType::cappedParameter).
    static QString typedNumber(const QString& text);
    // The note shown when the rule's cap lowered a typed parameter to
    // `capped`.
    static QString capNote(const QString& capped);

    IconTextButton* newButton() const { return newButton_; }
    RowEditTable* table() const { return table_; }
    // The input of `field` ("name", "parameter") in row `row`, or null when
    // the row is not in edit.
    QLineEdit* input(int row, const QString& field) const;
    MilestoneRuleCell* ruleCell(int row) const;

private:
    MilestonesPageLoadedState state_;
    std::shared_ptr<MilestonesPageCubit> cubit_;
    IconTextButton* newButton_ = nullptr;
    RowEditTable* table_ = nullptr;
};
