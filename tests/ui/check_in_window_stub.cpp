// Stands in for the check-in window launcher while it is not in the tree.
#include "pages/dashboard/dashboard_menu_pages/check_in_window.h"

void openCheckInWindow(const QString&, const User&, const EventDetails&) {}
