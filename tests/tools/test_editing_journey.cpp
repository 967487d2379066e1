// A new user's first edits, chained in the main window with the keyboard and the mouse: a lasso
// selection copied and pasted as a layer and moved, a headline typed and restyled, an arrow and
// a star. With VST_JOURNEY_SHOTS set to a folder, each stage is also saved there as a picture.
#include "ShownWindowTest.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/LineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "tools/ui/ToolController.h"
#include "view/TextEditor.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <cstdlib>

using namespace vst;
using tools::Tool;

namespace {

class EditingJourney : public toolstest::ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        openTab(writePhoto("photo.jpg", 800, 500));
        activeView()->setZoom(100);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        activeView()->setFocus();
    }
    ie::Document& doc() { return form->editorTabs().ActiveImageEnView()->document(); }
    tools::ToolController& tools() { return form->tools(); }
    template <typename L> L& top() {
        return dynamic_cast<L&>(doc().layers().layer(doc().layers().count() - 1));
    }
    void keys(const QKeySequence& k) {
        form->UpdateButtonStatus();
        QTest::keySequence(activeView(), k);
    }
    // Saves the window as `name`.png when pictures are asked for.
    void shot(const char* name) {
        QCoreApplication::processEvents();
        const char* dir = std::getenv("VST_JOURNEY_SHOTS");
        if (!dir) return;
        QTest::qWait(100);
        QDir().mkpath(dir);
        EXPECT_TRUE(form->grab().save(QString("%1/%2.png").arg(dir, name)));
    }
};

} // namespace

TEST_F(EditingJourney, LassoCopyPasteMoveThenAHeadlineAnArrowAndAStar) {
    // Lasso round an area, copy it, paste it as a layer and move it aside.
    tools().btnToolClick(Tool::Select);
    child<QComboBox>("cmbSelectTool")->setCurrentIndex(3);
    const std::vector<QPointF> loop { { 100, 100 }, { 260, 90 }, { 300, 220 }, { 180, 300 },
        { 90, 240 }, { 100, 100 } };
    press(loop[0]);
    for (std::size_t i = 1; i < loop.size(); ++i)
        for (int k = 1; k <= 5; ++k)
            moveHeld(loop[i - 1] + (loop[i] - loop[i - 1]) * (k / 5.0));
    release(loop.back());
    ASSERT_FALSE(doc().selection().isEmpty());
    shot("1-lasso");
    keys(QKeySequence::Copy);
    keys(QKeySequence::Paste);
    ASSERT_EQ(doc().layers().count(), 2);
    EXPECT_EQ(tools().activeTool(), Tool::Cursor);
    const double x0 = top<ie::ImageLayer>().x;
    drag({ 200, 200 }, { 520, 230 });
    EXPECT_NEAR(top<ie::ImageLayer>().x, x0 + 320, 1);
    shot("2-pasted-and-moved");

    // A headline: type it, then change its font and colour.
    tools().btnToolClick(Tool::Text);
    drag({ 60, 360 }, { 460, 440 });
    ASSERT_TRUE(tools().textEditor());
    QTest::keyClicks(tools().textEditor()->widget(), "Summer");
    shot("3-typing");
    child<QPushButton>("btnEditText")->click();
    ASSERT_EQ(top<ie::TextLayer>().text, "Summer");
    auto* font = child<QComboBox>("cmbFontName");
    const int other = font->currentIndex() == 0 ? 1 : 0;
    font->setCurrentIndex(other);
    EXPECT_EQ(top<ie::TextLayer>().font.name, font->itemText(other));
    tools().pickColor = [](app::TColor) { return std::optional<app::TColor>(0xFF0000); }; // blue
    child<QToolButton>("btnTextColor1")->click();
    EXPECT_EQ(top<ie::TextLayer>().font.color, ie::colorRef(0, 0, 255));

    // An arrow and a star.
    tools().btnToolClick(Tool::Line);
    child<QComboBox>("cmbLineEnd")->setCurrentIndex(1);
    drag({ 480, 420 }, { 700, 320 });
    EXPECT_EQ(top<ie::LineLayer>().endShape, ie::LineEnd::Arrow);
    tools().btnToolClick(Tool::Shape);
    auto* shapes = child<QComboBox>("cmbShape");
    shapes->setCurrentIndex(shapes->findText("Star 5"));
    ASSERT_GE(shapes->currentIndex(), 0);
    drag({ 600, 40 }, { 760, 200 });
    EXPECT_EQ(top<ie::ShapeLayer>().shape, ie::ShapeKind(shapes->currentIndex()));
    EXPECT_EQ(doc().layers().count(), 5);
    shot("4-text-arrow-star");

    // Every step undoes on its own, back to the photo alone.
    for (int i = 0; i < 20 && doc().canUndo(); ++i) {
        form->UpdateButtonStatus();
        form->action("ActionUndo")->trigger();
    }
    EXPECT_EQ(doc().layers().count(), 1);
}
