/*
 * Checks status colours on their own and then in a live cell. The first test asks status_colours
 * for a pair per status and palette and measures it with the two helpers; the second shows
 * statuses in a real StatusCell while the application palette changes under it. That palette is
 * shared by the whole process, so the saved one is put back partway through.
 */
#include <cmath>

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/status_cell.h"

namespace tavelin {
namespace {

double luminance(const QColor &colour)
{
    // Undoes the sRGB curve so that the weights apply to linear light; they add up to 1, giving 0
    // for black and 1 for white.
    const auto channel
        = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter: black and white give 1.05
    // / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct ColourCase
{
    ItemStatus status;
    // A range across red runs past 359: 340 to 370 accepts both 350 and 10.
    int hue_from, hue_to; // degrees; -1 for a neutral status
};

TEST(StatusCell, ColouredStatusesAreReadableOnLightAndDarkPalettes)
{
    const ColourCase cases[] = {
        { ItemStatus::Registered, 90, 160 },
        { ItemStatus::NeedsCheck, 30, 55 },
        { ItemStatus::Failed, 340, 370 },
        { ItemStatus::NotTried, -1, -1 },
        { ItemStatus::InProgress, 190, 240 },
    };
    for (const ColourCase &c : cases) {
        for (const bool dark : { false, true }) {
            const std::optional<StatusColours> colours = status_colours(c.status, dark);
            ASSERT_EQ(colours.has_value(), c.hue_from >= 0) << int(c.status);
            if (!colours)
                continue;
            EXPECT_GE(contrast(colours->background, colours->text), 4.5) << int(c.status) << dark;
            // Dark palettes get dark cells, light ones light cells, so the row does not glare.
            EXPECT_EQ(colours->background.lightness() < 128, dark) << int(c.status);
            // Hues below the range move up one turn: 5 becomes 365 and fits 340 to 370, while 20
            // against 30 to 55 becomes 380 and still fails.
            int hue = colours->background.hslHue();
            if (hue < c.hue_from)
                hue += 360;
            EXPECT_GE(hue, c.hue_from) << int(c.status);
            EXPECT_LE(hue, c.hue_to) << int(c.status);
        }
    }
}

TEST(StatusCell, FollowsTheApplicationsPaletteAndAlwaysShowsTheText)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    QWidget row;
    StatusCell cell(&row);
    cell.show_status(ItemStatus::Failed);
    EXPECT_EQ(cell.text(), QStringLiteral("실패"));
    EXPECT_TRUE(cell.styleSheet().contains(status_colours(ItemStatus::Failed, true)->background.name()));

    // The system switching to a light theme while the window is open.
    QApplication::setPalette(saved);
    // Delivers whatever the palette change has queued before the style sheet is read again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(cell.styleSheet().contains(status_colours(ItemStatus::Failed, false)->background.name()));

    cell.show_status(ItemStatus::InProgress);
    EXPECT_EQ(cell.text(), QStringLiteral("진행 중"));
    EXPECT_TRUE(cell.styleSheet().contains(u"border-left-width: 4px"));
    cell.show_status(ItemStatus::NotTried);
    // A status without colours still gets a frame; "border:" does not match the
    // "border-left-width:" seen above.
    EXPECT_TRUE(cell.styleSheet().contains(u"border:"));
    cell.clear_status();
    EXPECT_TRUE(cell.styleSheet().isEmpty());
    EXPECT_EQ(cell.text(), QString());
    EXPECT_FALSE(cell.status());
}

} // namespace
} // namespace tavelin
