// The translation table: its file layout, the lookup rules and a row for every shown text.
#include "app/Placeholders.h"
#include "app/Translation.h"
#include "app/ui/MenuTable.h"
#include "app/ui/MessageDlg.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::app;

namespace {

// The file is closed when f goes out of scope, so the bytes are on disk before LoadTranslation
// reads them; a failed open ends only this helper, not the test.
void writeTable(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QString sourceDir() {
    return QString::fromUtf8(VST_SOURCE_DIR);
}

class TranslationTest : public ::testing::Test {
protected:
    // Translation state is kept by free functions shared by every test, so each test ends by
    // pointing it at a folder that holds no table instead of leaving a loaded language behind.
    void TearDown() override { LoadTranslation(m_dir.path() + "/missing"); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TranslationTest, RowsFillWholeLanguageColumnsAndTheRestIsIgnored) {
    // The first line gives the number of language columns; every following line is one cell,
    // filled row by row.
    QStringList lines { "3" };
    for (int i = 0; i < 20; ++i)
        lines << QString("t%1").arg(i);
    const TranslationTable t = TranslationTable::fromLines(lines);
    EXPECT_EQ(t.languageCount(), 3);
    // 20 cells make 6 full rows of 3 (18 cells); the last 2 lines, t18 and t19, fill no whole row
    // and are dropped.
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_EQ(t.cell(1, 2), "t5"); // row 1, column 3: line 1*3+3
    // Row 5, column 0 is cell number 5*3+0 = 15 after the count line, so "t15".
    EXPECT_EQ(t.cell(5, 0), "t15");
}

TEST_F(TranslationTest, FirstMatchWinsEmptyCellsAndMissingRowsShowEnglish) {
    // The table starts with a byte order mark and uses CRLF line ends; row 0 holds the language
    // names and row 1 the codes, so "de" selects column 1.
    writeTable(m_dir.path() + "/transl.dt",
        "\xEF\xBB\xBF"
        "2\r\nEnglish\r\nDeutsch\r\nen\r\nde\r\nOpen\r\nÖffnen\r\nOpen\r\nAuf\r\nSave\r\n\r\n");
    LoadTranslation(m_dir.path(), "de");
    EXPECT_EQ(currentLanguageIndex(), 1);
    EXPECT_EQ(Translate("Open"), QString::fromUtf8("Öffnen"));
    EXPECT_EQ(Translate("Save"), "Save");
    EXPECT_EQ(Translate("Close"), "Close");
    EXPECT_EQ(Translate("open"), "open"); // exact, case-sensitive
    // Changing the index switches language without reloading; the current code then reads "en".
    setCurrentLanguageIndex(0);
    EXPECT_EQ(Translate("Open"), "Open");
    EXPECT_EQ(CurrentLanguage(), "en");
}

TEST_F(TranslationTest, UnknownCodesAndBrokenTablesFallBackToEnglish) {
    writeTable(m_dir.path() + "/transl.dt", "2\nEnglish\nDeutsch\nen\nde\nOpen\nAuf\n");
    // An unknown code selects column 0, English, yet the code itself is kept as the current
    // language.
    LoadTranslation(m_dir.path(), "xx");
    EXPECT_EQ(currentLanguageIndex(), 0);
    EXPECT_EQ(CurrentLanguage(), "xx"); // kept, written back unchanged
    // Neither a count that is not a number nor a count with too few lines for one whole row gives
    // any language columns, and the index falls back to 0.
    for (const QByteArray& bad : { QByteArray("two\nEnglish\n"), QByteArray("2\nEnglish\n") }) {
        writeTable(m_dir.path() + "/transl.dt", bad);
        LoadTranslation(m_dir.path(), "de");
        EXPECT_EQ(currentLanguageIndex(), 0);
        EXPECT_EQ(translationTable().languageCount(), 0);
    }
    // Reading a missing file directly throws, whereas LoadTranslation falls back to English.
    EXPECT_THROW(TranslationTable::fromFile(m_dir.path() + "/none.dt"), std::exception);
}

TEST(LanguageCodes, SystemLanguagesMapToTheProgramsCodes) {
    EXPECT_EQ(languageCodeFor(QLocale::German), "de");
    // The codes are the program's own, so Chinese, Japanese and Korean give cn, jp and kr, and a
    // language with no column, such as Swedish, gives en.
    EXPECT_EQ(languageCodeFor(QLocale::Chinese), "cn");
    EXPECT_EQ(languageCodeFor(QLocale::Japanese), "jp");
    EXPECT_EQ(languageCodeFor(QLocale::Korean), "kr");
    EXPECT_EQ(languageCodeFor(QLocale::Swedish), "en");
}

TEST(Placeholders, FillInOrderAndNeverIntoAValueAlreadyPutIn) {
    const struct {
        QString format;
        QStringList values;
        QString expected;
    } cases[] = {
        { "Size: %s x %s", { "40", "30" }, "Size: 40 x 30" },
        { "%s of %s", { "%s", "b" }, "%s of b" },
        { "Marked: %s from %s", { "1" }, "Marked: 1 from %s" },
        { "only %s", { "a", "b" }, "only a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(c.format, c.values), c.expected) << c.format.toStdString();
}

TEST_F(TranslationTest, MessageBoxesInGermanHaveTranslatedCaptionAndButtons) {
    // The shipped German table is used; the caption comes from the dialog type and each button's
    // text is looked up by its flag, so "OK" stays "OK".
    LoadTranslation(sourceDir() + "/data", "de");
    const MessageRequest error = translatedRequest("x", TMsgDlgType::mtError, mbOK, 0);
    EXPECT_EQ(error.caption, "Fehler");
    EXPECT_EQ(error.buttonTexts.value(mbOK), "OK");
    const MessageRequest q
        = translatedRequest("x", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, 0);
    EXPECT_EQ(q.caption, QString::fromUtf8("Bestätigen"));
    EXPECT_EQ(q.buttonTexts.value(mbYes), "Ja");
    EXPECT_EQ(q.buttonTexts.value(mbNo), "Nein");
    EXPECT_EQ(q.buttonTexts.value(mbCancel), "Abbrechen");
}

namespace {

// Every Translate("...") literal in the sources, adjacent literals joined as the compiler does.
QStringList translateLiterals() {
    // Matches Translate( followed only by one or more string literals separated by white space,
    // escapes included, then ); a call whose argument holds anything else is not collected.
    static const QRegularExpression call(R"re(Translate\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re");
    // Takes the inner text of each literal inside a matched call, so adjacent pieces can be joined
    // into one key.
    static const QRegularExpression piece(R"re("((?:[^"\\]|\\.)*)")re");
    QStringList out;
    for (const char* folder :
        { "app", "project", "tools", "adjust", "ai", "dialogs", "engine/view" }) {
        QDirIterator it(sourceDir() + "/" + folder, { "*.cpp", "*.h" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // A file that cannot be opened is skipped without failing the test.
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                QString literal;
                for (auto p = piece.globalMatch(m.next().captured(1)); p.hasNext();)
                    literal += p.next().captured(1);
                out << literal.replace("\\\"", "\"").replace("\\\\", "\\");
            }
        }
    }
    return out;
}

} // namespace

TEST(TranslationTable, EveryShownTextHasARowInEveryShippedLanguage) {
    const TranslationTable t = TranslationTable::fromFile(sourceDir() + "/data/transl.dt");
    // The shipped column order is fixed; column 0 is English and its cells are the lookup keys.
    ASSERT_EQ(t.codes(), QStringList({ "en", "de", "fr", "es", "it", "pt" }));
    QStringList keys;
    for (int r = 0; r < t.rowCount(); ++r)
        keys << t.cell(r, 0);
    QStringList texts = translateLiterals();
    // Menu captions are checked by their captionKey form, the same key the menu uses to look them
    // up.
    for (const MenuEntry& e : menuTable())
        if (!e.caption.isEmpty()) texts << captionKey(e.caption);
    for (const char* b : { "Yes", "No", "OK", "Cancel", "No to All", "Pixels", "Inches",
             "Centimeters", "Millimeters" })
        texts << b;
    // Guards against a scan that finds nothing, as a wrong source folder would, which would let
    // the loop below pass empty.
    ASSERT_GT(texts.size(), 200);
    for (const QString& text : texts) {
        const qsizetype row = keys.indexOf(text);
        EXPECT_GE(row, 0) << "no row for \"" << text.toStdString() << "\"";
        // Skips the language loop so a missing row is reported once and row -1 is never read.
        if (row < 0) continue;
        for (int c = 1; c < t.languageCount(); ++c)
            EXPECT_FALSE(t.cell(int(row), c).isEmpty())
                << text.toStdString() << " in " << t.cell(1, c).toStdString();
    }
}

TEST(TranslationTable, TheTemplateHasOneMoreEmptyColumn) {
    const TranslationTable t = TranslationTable::fromFile(sourceDir() + "/data/transl.dt");
    const TranslationTable tmpl = TranslationTable::fromFile(sourceDir() + "/data/~transl.dt");
    // The template is the shipped table with one extra column: the same rows, the same English
    // keys and an empty last column to be filled in.
    ASSERT_EQ(tmpl.languageCount(), t.languageCount() + 1);
    ASSERT_EQ(tmpl.rowCount(), t.rowCount());
    const int last = tmpl.languageCount() - 1;
    EXPECT_EQ(tmpl.cell(0, last), "[NEW_LANGUAGE_NAME]");
    EXPECT_EQ(tmpl.cell(1, last), "[NEW_LANGUAGE_CODE]");
    // Starts at 2 because rows 0 and 1 hold the placeholder name and code checked above.
    for (int r = 2; r < tmpl.rowCount(); ++r) {
        EXPECT_TRUE(tmpl.cell(r, last).isEmpty());
        EXPECT_EQ(tmpl.cell(r, 0), t.cell(r, 0));
    }
}
