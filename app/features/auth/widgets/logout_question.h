#pragma once
// The question before a logout while records of this computer are not yet sent to the server:
// "Records not sent" naming how many ("3 records on this computer are not sent to the server
// yet."), with "Go back" (the default, also Escape or closing the dialog: back to the
// dashboard, to synchronise) and "Log out" (the records are kept in the logout's backup, which
// the sign-in offers to restore). A count that could not be made says that some records may
// not be sent.
#include <QCoroTask>

#include <optional>

class QWidget;

// Asks over the window of `over` (window-modal, without blocking the event loop) and completes
// with true when "Log out" was chosen; false for "Go back", and when the window goes away.
QCoro::Task<bool> askLogoutWithUnsent(QWidget* over, std::optional<int> unsent);
