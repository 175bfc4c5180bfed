#include "ui/readable_colour.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cmath>

namespace ovax::ui {
namespace {

// Dark blue on the light window colour of the classic desktop.
const QColor kValueBlue(0x0a, 0x3f, 0xa8);
// The colours made here carry small text, whose thin strokes are drawn fainter than their
// colour: they get the stricter contrast, which the value blue has on a light window.
constexpr double kSmallTextContrast = 7.0;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Keeps a value label's colour readable on the window colour it inherits.
class ValueColour final : public QObject {
public:
    explicit ValueColour(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) {
            apply();
        }
        return false;
    }

private:
    void apply() {
        QPalette palette = label_->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(
                group, QPalette::WindowText,
                readableOn(kValueBlue, palette.color(group, QPalette::Window), kSmallTextContrast));
        }
        // Unchanged colours send no palette change, so this ends here.
        label_->setPalette(palette);
    }

    QLabel* label_;
};

class SelectionColour final : public QObject {
public:
    explicit SelectionColour(QWidget* widget) : QObject(widget), widget_(widget) {
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) {
            apply();
        }
        return false;
    }

private:
    void apply() {
        QPalette palette = widget_->palette();
        bool changed = false;
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor highlight = palette.color(group, QPalette::Highlight);
            const QColor readable = readableOn(
                highlight, palette.color(group, QPalette::HighlightedText), kSmallTextContrast);
            if (readable != highlight) {
                palette.setColor(group, QPalette::Highlight, readable);
                changed = true;
            }
        }
        if (changed) {
            widget_->setPalette(palette);
        }
    }

    QWidget* widget_;
};

}  // namespace

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColourOn(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QColor readableOn(const QColor& colour, const QColor& background, double minContrast) {
    if (contrastRatio(colour, background) >= minContrast) {
        return colour;
    }
    // Towards the end of the scale that lies farther from the background; one of black and
    // white always reaches 4.5:1.
    const bool lighten = textColourOn(background) == QColor(Qt::white);
    const QColor hsl = colour.toHsl();
    const int from = hsl.lightness();
    for (int step = 1; step <= 255; ++step) {
        const int lightness = lighten ? std::min(255, from + step) : std::max(0, from - step);
        const QColor candidate =
            QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
        if (contrastRatio(candidate, background) >= minContrast) {
            return candidate;
        }
    }
    return textColourOn(background);
}

void showAsValue(QLabel* label) {
    new ValueColour(label);
}

void keepSelectionReadable(QWidget* widget) {
    new SelectionColour(widget);
}

}  // namespace ovax::ui
