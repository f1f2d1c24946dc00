/*
 * Works out the twips in a device pixel from the primary screen's logical DPI, asked anew on each
 * call, and rounds lengths to int with saturation.
 */
#include "controls/ContainerUnits.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace {

double TwipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 15.0;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // An inch has 1440 twips, so 120 DPI gives 12 twips per pixel.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

} // namespace

double TwipsPerPixelX()
{
    return TwipsPerPixel(true);
}

double TwipsPerPixelY()
{
    return TwipsPerPixel(false);
}

int RoundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value); // the default rounding mode sends halves to even
    // The limits are tested before the cast, because converting a double outside the range of int
    // is undefined.
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

int IntDivide(double value, int divisor)
{
    if (divisor == 0)
        return 0;
    const long long n = RoundToInt(value);
    return static_cast<int>(n / divisor);
}
