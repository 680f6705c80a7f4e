// Identifiers of the executable's resources.
#define IDI_APP_ICON 101
