#pragma once

#include "BO/scoring_type.h"
#include "cubits/text_controller.h"

#include <QList>

#include <memory>
#include <optional>
#include <variant>

using ScoringTypePtr = std::shared_ptr<const ScoringType>;

struct GeneralPageInitialState {
    QString eventId;
    bool operator==(const GeneralPageInitialState&) const = default;
};

struct GeneralPageLoadingState {
    bool operator==(const GeneralPageLoadingState&) const = default;
};

// What the form holds at one moment: the values a save sends from the
// state. Two snapshots are equal when a save of either sends the same.
struct GeneralPageValues {
    QString name, start, end, webPage, scoringTypeText, description, termsAndConditions;
    QString imageName;
    ScoringTypePtr selectedScoringType;
    QString requiresCheckIn;
    bool operator==(const GeneralPageValues&) const = default;
};

// The form's texts live in text holders that the screen edits in place; they
// compare as objects, and copyWith keeps them, so typed text survives every
// change made through it. imageName, selectedScoringType and requiresCheckIn
// take no part in the comparison: a change of one of them goes through the
// loading state so that the screen redraws.
struct GeneralPageLoadedState {
    QString eventId;
    QString imageName;
    ScoringTypePtr selectedScoringType; // none when null
    QList<ScoringTypePtr> scoringTypes;
    QString requiresCheckIn; // "1" or "0"
    std::shared_ptr<TextController> nameText;
    std::shared_ptr<TextController> dateStartText;
    std::shared_ptr<TextController> dateEndText;
    std::shared_ptr<TextController> webPageText;
    std::shared_ptr<TextController> scoringTypeText;
    std::shared_ptr<TextController> descriptionText;
    std::shared_ptr<TextController> termsAndConditionsText;

    // A given argument (an empty text too) replaces its property; an absent
    // one keeps it, so the selected scoring type cannot be taken away.
    GeneralPageLoadedState copyWith(std::optional<QString> imageName = std::nullopt,
                                    std::optional<QString> requiresCheckIn = std::nullopt,
                                    ScoringTypePtr selectedScoringType = nullptr) const;

    // The values as they stand now, typed text included.
    GeneralPageValues values() const;

    bool operator==(const GeneralPageLoadedState& other) const {
        return eventId == other.eventId && scoringTypes == other.scoringTypes && nameText == other.nameText &&
               dateStartText == other.dateStartText && dateEndText == other.dateEndText &&
               webPageText == other.webPageText && scoringTypeText == other.scoringTypeText &&
               descriptionText == other.descriptionText && termsAndConditionsText == other.termsAndConditionsText;
    }
};

struct GeneralPageErrorState {
    QString message;
    QString eventId;
    bool operator==(const GeneralPageErrorState&) const = default;
};

using GeneralPageState =
    std::variant<GeneralPageInitialState, GeneralPageLoadingState, GeneralPageLoadedState, GeneralPageErrorState>;
