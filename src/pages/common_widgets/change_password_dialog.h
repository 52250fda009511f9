#pragma once

#include <memory>

class HomePageCubit;
class QWidget;

// Opens the change-password dialog over the window of `screen` and returns at
// once. The dialog checks its three inputs, sends the change through `cubit`
// and, once the password has changed, closes itself and `userMenu` (the open
// user menu beneath it; may be null) and signs the user out. It also closes
// when `screen` goes away.
void showPasswordChangeDialog(QWidget* screen, std::shared_ptr<HomePageCubit> cubit, QWidget* userMenu);
