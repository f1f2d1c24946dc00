#pragma once
// Lengths of the controls: a container measures its children in twips or in pixels, and the
// controls convert between those units and the device pixels of their widgets.

// How a container measures the position and size of its children.
enum class ScaleMode { Twips, Pixels };

// Twips per device pixel from the screen's logical DPI (15 at 96 DPI).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Nearest whole number, halves to even; saturates at the limits of int.
int RoundToInt(double value);
// The value rounded to a whole number, then divided with the remainder dropped (toward zero).
int IntDivide(double value, int divisor);

// Converts lengths between one container's units and device pixels.
class ContainerUnits {
public:
    explicit ContainerUnits(ScaleMode mode = ScaleMode::Twips)
        : mMode(mode)
    {
    }

    ScaleMode Mode() const { return mMode; }
    void SetMode(ScaleMode mode) { mMode = mode; }

    double UnitsPerPixelX() const { return mMode == ScaleMode::Twips ? TwipsPerPixelX() : 1.0; }
    double UnitsPerPixelY() const { return mMode == ScaleMode::Twips ? TwipsPerPixelY() : 1.0; }

    double FromPixelsX(double pixels) const { return pixels * UnitsPerPixelX(); }
    double FromPixelsY(double pixels) const { return pixels * UnitsPerPixelY(); }
    int ToPixelsX(double units) const { return RoundToInt(units / UnitsPerPixelX()); }
    int ToPixelsY(double units) const { return RoundToInt(units / UnitsPerPixelY()); }

    // A length given in twips, in these units.
    double FromTwipsX(double twips) const { return twips / TwipsPerPixelX() * UnitsPerPixelX(); }
    double FromTwipsY(double twips) const { return twips / TwipsPerPixelY() * UnitsPerPixelY(); }

private:
    ScaleMode mMode;
};
