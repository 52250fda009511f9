#pragma once

#include "BO/gym.h"
#include "BO/gym_event.h"
#include "cubits/text_controller.h"

#include <QList>

#include <memory>
#include <variant>

struct HomePageInitialState {
    bool operator==(const HomePageInitialState&) const = default;
};

// Text inputs compare as objects; every published loaded state carries new
// editor inputs, so it never equals the one before.
struct HomePageLoadedState {
    std::shared_ptr<TextController> selectedGymController; // "" = no gym chosen
    QString userName;
    QList<Gym> gyms;
    QList<GymEvent> events;
    std::shared_ptr<TextController> nameController;
    std::shared_ptr<TextController> addressController;
    std::shared_ptr<TextController> cityController;
    std::shared_ptr<TextController> countryController;
    std::shared_ptr<TextController> locationController; // "0.0, 0.0"
    bool operator==(const HomePageLoadedState&) const = default;
};

struct HomePageErrorState {
    QString errorMessage;
    bool operator==(const HomePageErrorState&) const = default;
};

using HomePageState = std::variant<HomePageInitialState, HomePageLoadedState, HomePageErrorState>;
