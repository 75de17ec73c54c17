/*
 * Tests the process-wide globals of each layer. It checks that they start in their load-time state
 * and that one reset of the process globals returns the changed values of every layer to that
 * state. It also checks the contents of the blank subrow and blank track and the texts of an empty
 * cell.
 */
#include "editor/core/process_globals.h"
#include "engine/engine_globals.h"
#include "gui/page_fonts.h"
#include "gui/offscreen_context.h"
#include "gui/tessel_font.h"
#include "model/song/blanks.h"
#include "model/model_globals.h"
#include "pagekit/page_globals.h"
#include "patterneditor/grid/cell_text.h"
#include "plugin/plugin_globals.h"
#include "services/services_globals.h"
#include "shell/shell_globals.h"
#include "platform/system/version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Expects the accessors' untouched values: the default scheme is named "Default", every pattern
// map entry is -1, no bitmap font or offscreen context exists yet, and the key lookup map is
// empty.
TEST(LoadTimeGlobals, InitialContents)
{
    EXPECT_EQ(defaultScheme().schemeName(), "Default");
    for (int32_t entry : patternMap())
        EXPECT_EQ(entry, -1);
    for (const auto& font : bitmapFonts())
        EXPECT_EQ(font, nullptr);
    EXPECT_EQ(pageOffscreen(), nullptr);
    EXPECT_TRUE(keyLookupMap().empty());
}

// Every layer's values, changed as a session would leave them, come back to
// the load-time state with the one reset tests use.
TEST(LoadTimeGlobals, OneResetPutsEveryLayerBack)
{
    // The reference is taken before anything changes, so the last check can show that reset keeps
    // the same model object in place.
    TesselProcessGlobals& globals = processGlobals();
    songCounter() = 41;
    patternMap() = identityPatternMap();
    liveChannels()[3].setVolume(12);
    engineGlobals().libraryFileName = "elsewhere.so";
    pluginPreferences().defaultTempo = 200;
    defaultScheme().setSchemeName("Mine");
    clashList().push_back({});
    bitmapFonts()[2] = std::make_unique<TesselFont>(0, 8);
    currentPageNumber() = 5;
    pageOffscreen() = std::make_unique<VSTGUI::COffscreenContext>(nullptr, 4, 4);
    std::strcpy(hostIdentity().product, "Some Host");
    changeCounter() = 9;
    pluginInstances().number = 3;
    services::rememberedReportChoices().email = "me@example.org";

    // This single call is the only reset between the changes above and the checks below.
    globals.reset();

    // The counters reset to different values: the song counter and the current page number go back
    // to -1, the change counter to 0.
    EXPECT_EQ(songCounter().load(), -1);
    for (int32_t entry : patternMap())
        EXPECT_EQ(entry, -1);
    // The channel volume and the default tempo are compared with default-constructed objects, not
    // fixed numbers, so they follow whatever those types initialise.
    EXPECT_EQ(liveChannels()[3].volume, TesselChannel{}.volume);
    EXPECT_TRUE(engineGlobals().libraryFileName.empty());
    EXPECT_EQ(pluginPreferences().defaultTempo, TesselPreferences{}.defaultTempo);
    EXPECT_EQ(defaultScheme().schemeName(), "Default");
    EXPECT_TRUE(clashList().empty());
    EXPECT_EQ(bitmapFonts()[2], nullptr);
    EXPECT_EQ(currentPageNumber().load(), -1);
    EXPECT_EQ(pageOffscreen(), nullptr);
    EXPECT_STREQ(hostIdentity().product, "");
    EXPECT_EQ(changeCounter().load(), 0u);
    EXPECT_EQ(pluginInstances().number, 0);
    EXPECT_TRUE(services::rememberedReportChoices().email.empty());
    // After reset the member still has the same address as the object that modelGlobals() returns.
    EXPECT_EQ(&globals.model, &modelGlobals());
}

TEST(LoadTimeGlobals, BlankCellsAreEmpty)
{
    const TesselSubrow& subrow = blankSubrow();
    EXPECT_EQ(subrow.pitch, -1);
    EXPECT_EQ(subrow.volume, -1);
    EXPECT_EQ(subrow.panning, -1);
    EXPECT_EQ(subrow.depth, -1);
    EXPECT_EQ(subrow.instrument, 0);
    EXPECT_EQ(subrow.effect.command, '.');
    EXPECT_EQ(subrow.effect.parameter, 0);
    EXPECT_EQ(subrow.index, 0);

    // The blank track has an index of -1 and 64 rows, none of them allocated, so rowAt gives null
    // for each row and rowOrBlank supplies an empty row instead.
    const TesselTrack& track = blankTrack();
    EXPECT_EQ(track.index, -1);
    EXPECT_EQ(track.length(), 64);
    for (int row = 0; row < track.length(); ++row) {
        EXPECT_EQ(track.rowAt(row), nullptr);
        EXPECT_TRUE(track.rowOrBlank(row).isEmpty());
    }
}

TEST(LoadTimeGlobals, EmptyCellTextsAreFourteenBytes)
{
    // Only the first text is compared byte for byte, over exactly 14 bytes with memcmp. The other
    // three are checked by length or at single positions.
    const unsigned char expected[] = {0x20, 0xB7, 0xB7, 0xB7, 0x20, 0xB7, 0xB7, 0x20, 0xB7, 0xB7, 0x20, 0x2E, 0x30, 0x30};
    EXPECT_EQ(std::memcmp(kEmptyCell, expected, 14), 0);
    EXPECT_EQ(std::strlen(kEmptyCellJoined), 14u);
    EXPECT_EQ(std::strlen(kEmptyCellNoEffect), 14u);
    // The cast to unsigned char is needed because a byte above 0x7F read as plain char is negative
    // where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(kEmptyCellJoinedNoEffect[10]), 0xB7);
    EXPECT_EQ(kEmptyCellJoinedNoEffect[13], '.');
}

} // namespace
