#pragma once
// Colours that stay readable whatever the desktop's palette: the contrast of two colours as
// WCAG measures it, and ways to pair a colour the program chooses with one that reads on it.

#include <QColor>

class QLabel;
class QWidget;

namespace ovax::ui {

// The least contrast the program gives a text it colours itself.
inline constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor& a, const QColor& b);

// Black or white, whichever reads better on the background.
QColor textColourOn(const QColor& background);
// The colour itself where it reads on the background with at least minContrast; otherwise
// the same hue made lighter (on a dark background) or darker (on a light one) until it does.
QColor readableOn(const QColor& colour, const QColor& background,
                  double minContrast = kReadableContrast);

// The label shows a value in the program's value blue, adjusted to the palette's window
// colour it lies on, now and whenever the palette changes.
void showAsValue(QLabel* label);

// The widget's selection (highlight and highlighted text) reads as well, now and whenever
// its palette changes: the highlight is made darker or lighter where it needs to be.
void keepSelectionReadable(QWidget* widget);

}  // namespace ovax::ui
