#pragma once

#include <QString>

#include <memory>

class HomePageCubit;
class QWidget;
class TextController;

enum class DialogType { add, update };

// The texts the gym editor edits in place; owned by the caller (the home
// state's editor inputs for a new gym, fresh ones holding the gym's values
// for an edit).
struct GymEditorInputs {
    std::shared_ptr<TextController> name, address, city, country, location;
};

// Opens the gym editor over the window of `screen` and returns at once.
// "OK" checks the name (not empty) and the coordinates ("lat, long"), then
// adds the gym (add) or saves it under `gymId` (update) and closes when the
// state holder is done; invalid input opens the "Incomplete Information"
// alert instead. In update mode, "Delete this gym" deletes `gymId`
// and closes at once; a gym being added has no such button. The dialog also closes when `screen` goes away.
void showGymDialog(QWidget* screen, std::shared_ptr<HomePageCubit> cubit, DialogType mode, QString gymId,
                   GymEditorInputs inputs);

// True when `text` is a pair of decimal coordinates as the editor accepts
// them: "-12.5, 3", "46.77,23.59", "0.0 , 0.0".
bool isValidGymLocation(const QString& text);
