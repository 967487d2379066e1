// The settings store: a first run, value types, the special values and damaged values.
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "imaging/Resample.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::app;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Each call opens a new QSettings on the same INI file in this test's own temporary folder, so
    // every test starts from an empty store and a value written through one instance is read back
    // through another.
    QSettings store() { return QSettings(m_dir.path() + "/settings.ini", QSettings::IniFormat); }
    // put writes one value through a local store that goes out of scope at once, which flushes it
    // to the file before the test loads.
    void put(const QString& name, const QVariant& value) {
        QSettings s = store();
        s.setValue(name, value);
    }
    // load reads into default OptionFields and fails the test if LoadSettingsFromRegistry returns
    // false; when stoppedAt is given, it receives the name of the value where the read stopped.
    OptionFields load(QString* stoppedAt = nullptr) {
        QSettings s = store();
        OptionFields f;
        EXPECT_TRUE(LoadSettingsFromRegistry(s, f, stoppedAt));
        return f;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTest, FirstRunChangesNothingAndTheWriteStoresAll123Values) {
    QSettings s = store();
    OptionFields f;
    f.fCurrentBrushWidth = 77;
    // On an empty store the read returns false and leaves the passed fields as they were, so the
    // 77 set above survives.
    EXPECT_FALSE(LoadSettingsFromRegistry(s, f));
    EXPECT_EQ(f.fCurrentBrushWidth, 77);
    // The key count below is tied to the schema: writing default fields must store one key per
    // schema entry, no more and no fewer.
    ASSERT_EQ(settingsSchema().size(), 123u);
    SaveSettingsInRegistry(s, OptionFields {});
    EXPECT_EQ(s.allKeys().size(), 123);
    EXPECT_EQ(s.value("AutoSaveMinutes").toInt(), 5);
    EXPECT_EQ(s.value("background_normal").toInt(), 2368032);
    // The header font style is stored as a string of digits, one per flag, as the special-values
    // test shows with "101".
    EXPECT_EQ(s.value("CurrentText_HeaderFontStyle").toString(), "000");
    EXPECT_EQ(s.value("CurrentHorizonAutoCrop").toInt(), 1);
    EXPECT_EQ(s.value("CurrentBrushGradient_Type").toInt(), 1);
    EXPECT_EQ(s.value("CurrentBrushTransparency").toInt(), 100);
}

TEST_F(SettingsTest, APlainTextKeyOfOlderVersionsIsRemovedAtTheNextWrite) {
    put("APIKey", "sk-old");
    QSettings s = store();
    // The store is read with APIKey present and then written back; the check afterwards opens a
    // new store on the same file to see what the write left.
    SaveSettingsInRegistry(s, load());
    EXPECT_FALSE(store().contains("APIKey"));
}

TEST_F(SettingsTest, ValuesRoundTripThroughTheStore) {
    OptionFields f;
    f.fCurrentBrushOpacity = 30;
    f.fCurrentShapeFilledByColor = true;
    f.fCurrentText_FormattedFontName = "Liberation Sans, Bold";
    f.fCurrentText_HeaderFontStyle = { true, false, true };
    f.fCurrentBrushColor = 0x00FF8000;
    f.window = { 10, 20, 900, 700, true, true };
    {
        // The inner scope ends this QSettings before load() opens the file, so the written values
        // are flushed first.
        QSettings s = store();
        SaveSettingsInRegistry(s, f);
    }
    const OptionFields back = load();
    EXPECT_EQ(back.fCurrentBrushOpacity, 30);
    EXPECT_TRUE(back.fCurrentShapeFilledByColor);
    EXPECT_EQ(back.fCurrentText_FormattedFontName, f.fCurrentText_FormattedFontName);
    EXPECT_EQ(back.fCurrentText_HeaderFontStyle, f.fCurrentText_HeaderFontStyle);
    EXPECT_EQ(back.fCurrentBrushColor, 0x00FF8000u);
    EXPECT_TRUE(back.window.maximized);
    EXPECT_EQ(back.window.width, 900);
}

TEST_F(SettingsTest, SpecialValuesReadAsTheirRulesSay) {
    // StayOnTop and window_m stored as 2 and 3 both read as false, and only 1 turns StayOnTop on;
    // CurrentShowRulers reads 5 as true, so the rules differ per value.
    put("StayOnTop", 2);
    put("window_m", 3);
    put("CurrentText_HeaderFontStyle", "101");
    // A shorter style string fills only the leading flags: "1" gives bold-like first flag set and
    // the other two false.
    put("CurrentText_FormattedFontStyle", "1");
    put("CurrentShowRulers", 5);
    // The language is not an OptionFields member: reading it sets the translation module's current
    // language code.
    put("CurrentLanguage", "fr");
    const OptionFields f = load();
    EXPECT_FALSE(f.fStayOnTop);
    EXPECT_FALSE(f.window.maximized);
    EXPECT_EQ(f.fCurrentText_HeaderFontStyle, (FontStyle { true, false, true }));
    EXPECT_EQ(f.fCurrentText_FormattedFontStyle, (FontStyle { true, false, false }));
    EXPECT_TRUE(f.fCurrentShowRulers);
    EXPECT_EQ(CurrentLanguage(), "fr");
    put("StayOnTop", 1);
    EXPECT_TRUE(load().fStayOnTop);
}

TEST_F(SettingsTest, AWronglyTypedValueStopsTheReadThere) {
    // Values are read in schema order and the first one of the wrong type ends the read:
    // zoomfilter comes before it and keeps 5, while the bad width and every later value, even the
    // stored 33 and 0, stay at their defaults.
    put("zoomfilter", 5); // before the bad value: kept
    put("CurrentBrushWidth", "wide");
    put("CurrentBrushHeight", 33); // after it: default
    put("CurrentHealingMethod", 0);
    QString stopped;
    const OptionFields f = load(&stopped);
    EXPECT_EQ(stopped, "CurrentBrushWidth");
    EXPECT_EQ(f.fZoomFilter, ie::ResampleFilter::Lanczos3);
    EXPECT_EQ(f.fCurrentBrushWidth, 20);
    EXPECT_EQ(f.fCurrentBrushHeight, 20);
    EXPECT_EQ(f.fCurrentHealingMethod, 1);
}

TEST_F(SettingsTest, OutOfRangeValuesKeepTheirDefaults) {
    struct Case {
        const char* name;
        int stored;
        int OptionFields::*field;
        int expected;
    };
    // The zoom filter is checked here, at the edge: the views take the enum as it is.
    for (const auto& [stored, expected] :
        { std::pair { 19, ie::ResampleFilter::None }, std::pair { -1, ie::ResampleFilter::None },
            std::pair { 18, ie::ResampleFilter::WICCubicHQ } }) {
        put("zoomfilter", stored);
        EXPECT_EQ(load().fZoomFilter, expected) << "zoomfilter = " << stored;
    }
    // Each case stores a number the rule rejects and expects the field's default; the member
    // pointer lets one loop check fields of different names, as with CurrentBrushTransparency,
    // which fills fCurrentBrushOpacity.
    const Case cases[] = {
        { "CurrentShowRulersUnits", 4, &OptionFields::fCurrentShowRulersUnits, 0 },
        { "CurrentRetouchType", 13, &OptionFields::fCurrentRetouchType, 0 },
        { "CurrentBrushWidth", 0, &OptionFields::fCurrentBrushWidth, 20 },
        { "CurrentBrushTransparency", 101, &OptionFields::fCurrentBrushOpacity, 100 },
        { "CurrentHealingMethod", 2, &OptionFields::fCurrentHealingMethod, 1 },
    };
    for (const Case& c : cases) {
        put(c.name, c.stored);
        EXPECT_EQ(load().*c.field, c.expected) << c.name << " = " << c.stored;
    }
    // A negative number for a colour is rejected and the default colour is kept.
    put("background_normal", -5);
    EXPECT_EQ(load().fBackgroundColor_Normal, 2368032u);
}
