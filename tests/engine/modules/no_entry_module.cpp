// A library that loads but does not offer the application entry.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int some_other_function() { return 7; }
