#pragma once
// Responsive: the one test by which screens choose their wide (desktop) or narrow layout.
class QWidget;

class Responsive {
public:
    static constexpr int desktopMinWidth = 1024;

    // True when the window of `context` is at least 1024 logical pixels wide.
    static bool isDesktop(const QWidget* context);
    static bool isDesktopWidth(int width) { return width >= desktopMinWidth; }
};
