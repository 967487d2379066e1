// The cards of the vector tools (Text, Shape, Line, Polyline, Path): layers made by mouse with
// the cards' values, card edits applied to the selected layers of the tool's kind, the in-place
// text editor's hand-over, and the path commands.
#include "tools/ui/ToolController.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/PathCommands.h"
#include "tools/VectorToolFields.h"
#include "tools/ui/VectorPreviews.h"
#include "view/TextEditor.h"
#include "view/VectorLayerInteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <cmath>
#include <tuple>

namespace vst::tools {

using app::Translate;

namespace {

// Keeps only the low 24 bits of the option colour, dropping whatever its top byte holds; e.g.
// 0x120000FF becomes 0x0000FF.
ie::ColorRef colorOf(app::TColor c) {
    return ie::ColorRef(c & 0xFFFFFF);
}

// Assumes the card's layout is a QGridLayout (the cast is unchecked); stretching the row after the
// last one packs the controls at the top of the card.
void finishCard(QWidget* card) {
    auto* grid = static_cast<QGridLayout*>(card->layout());
    grid->setRowStretch(grid->rowCount(), 1);
}

} // namespace

// Binds a check box to a bool option field held by reference, so the field must outlive the
// bindings. Fillers copy the field into the box. A toggle is ignored while SkipChangeEvent is set,
// which is how filling avoids re-applying values. Otherwise the toggle writes the field, runs
// onValue, and refreshes the enabled states, since checks such as Fill and Closed gate other
// controls.
QCheckBox* ToolController::cardCheck(CardBuilder& b, QWidget* card, const char* name,
    const char* text, bool& field, std::function<void()> onValue) {
    auto* box = new QCheckBox(card);
    box->setObjectName(name);
    m_bindings.translators.push_back([box, english = QString(text)] {
        box->setText(translateLabel(english));
        // The accessible name is the translated text without spaces at the ends or colons, e.g.
        // "Fill with:" becomes "Fill with" in the current language.
        box->setAccessibleName(box->text().trimmed().remove(':'));
    });
    m_bindings.fillers.push_back([box, &field] { box->setChecked(field); });
    b.wide(box);
    connect(box, &QCheckBox::toggled, this, [this, &field, onValue](bool on) {
        if (m_ctx.SkipChangeEvent) return;
        field = on;
        if (onValue) onValue();
        updateVectorCardStates();
    });
    return box;
}

QWidget* ToolController::styleButtons(CardBuilder& b, QWidget* card, const char* prefix,
    app::FontStyle& field, std::function<void()> onValue) {
    auto* row = new QWidget(card);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const std::tuple<const char*, const char*, bool app::FontStyle::*> parts[] = {
        { "Bold", "B", &app::FontStyle::bold },
        { "Italic", "I", &app::FontStyle::italic },
        { "Underline", "U", &app::FontStyle::underline },
    };
    for (const auto& [name, letter, bit] : parts) {
        auto* button = new QToolButton(row);
        button->setObjectName(QString(prefix) + name);
        button->setText(letter);
        button->setCheckable(true);
        m_bindings.translators.push_back(
            [button, english = QString(name)] { button->setAccessibleName(Translate(english)); });
        m_bindings.fillers.push_back([button, &field, bit] { button->setChecked(field.*bit); });
        connect(button, &QToolButton::toggled, this, [this, &field, bit, onValue](bool on) {
            if (m_ctx.SkipChangeEvent) return;
            field.*bit = on;
            if (onValue) onValue();
        });
        h->addWidget(button);
    }
    h->addStretch();
    b.wide(row);
    return row;
}

void ToolController::effectsButton(CardBuilder& b, const char* name) {
    b.button(name, "Effects...", [this] { triggerAction("ActionEffects"); });
}

// Looks the action up by object name among all descendants of the card stack's window; a missing
// or disabled action makes this do nothing.
void ToolController::triggerAction(const QString& name) {
    if (auto* a = m_cards->window()->findChild<QAction*>(name); a && a->isEnabled()) a->trigger();
}

// Card edits reach layers only while this card's tool is active and no filling is under way;
// otherwise only the field changes. The scan starts at index 1, so layer 0 is never considered,
// and it stops at the first selected layer that editsLayer accepts. With no such layer, nothing is
// recorded. Otherwise a single properties record comes before the change, so one undo step covers
// every layer that applyToSelectedLayers edits.
void ToolController::applyCardEdit(Tool tool, const std::function<void(ie::Layer&)>& change) {
    if (m_ctx.SkipChangeEvent || m_active != tool) return;
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    ie::Document& doc = v->document();
    bool any = false;
    for (int i = 1; i < doc.layers().count() && !any; ++i)
        any = doc.layers().layer(i).selected && editsLayer(tool, doc.layers().layer(i));
    if (!any) return;
    if (AddPropsEditedRecordToHistory) AddPropsEditedRecordToHistory();
    applyToSelectedLayers(doc, tool, change);
    v->imageView()->update();
}

void ToolController::buildTextCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    QStringList fonts = QFontDatabase::families();
    // The stored names stay choosable where that font is missing: Qt draws them with its
    // nearest substitute instead of the list falling back to whatever font sorts first.
    for (const QString& stored :
        { f.fCurrentText_FormattedFontName, f.fCurrentText_HeaderFontName })
        if (!fonts.contains(stored)) fonts.prepend(stored);
    // Two sub-pages chosen by fCurrentTextType: page 0 holds the headline controls and page 1 the
    // formatted-text controls; updateVectorCardStates clamps the index to 0..1 when it syncs the
    // page.
    QStackedWidget* sub = b.subcards("cbTextType", 2, f.fCurrentTextType);
    {
        QWidget* head = sub->widget(0);
        CardBuilder h(head, *m_host, m_bindings);
        // Wraps each headline setter so it touches only text layers with formatting disabled;
        // formatted layers are left to formattedEdit. The setter reads the fields when the edit is
        // applied, after the control has already written its new value.
        const auto headline = [this](auto set) {
            applyCardEdit(Tool::Text, [this, set](ie::Layer& l) {
                auto& t = static_cast<ie::TextLayer&>(l);
                if (!t.formattingEnabled) set(t, m_ctx.fields);
            });
        };
        QComboBox* font = h.names("cmbFontName", "Font: ", fonts, f.fCurrentText_HeaderFontName);
        connect(font, &QComboBox::currentIndexChanged, this, [headline] {
            headline([](ie::TextLayer& t, const app::OptionFields& f) {
                t.font.name = f.fCurrentText_HeaderFontName;
            });
        });
        h.numeric(
            "edtFontSize", "Size:", f.fCurrentText_HeaderFontSize, 1, 1000, 1, 200, [headline] {
                headline([](ie::TextLayer& t, const app::OptionFields& f) {
                    // The size is stored negated, e.g. 24 becomes -24, the same way formattedEdit
                    // stores the formatted size.
                    t.font.height = -f.fCurrentText_HeaderFontSize;
                });
            });
        styleButtons(h, head, "btnHeadline", f.fCurrentText_HeaderFontStyle, [this, headline] {
            headline([](ie::TextLayer& t, const app::OptionFields& f) {
                const app::FontStyle& s = f.fCurrentText_HeaderFontStyle;
                // The three style flags are ORed into one byte, e.g. bold and underline give
                // kFontBold | kFontUnderline.
                t.font.style = std::uint8_t((s.bold ? ie::kFontBold : 0)
                    | (s.italic ? ie::kFontItalic : 0) | (s.underline ? ie::kFontUnderline : 0));
            });
        });
        cardCheck(h, head, "chTextFill", "Fill with:", f.fCurrentText_HeaderFontFilledByColor,
            [headline] {
                headline([](ie::TextLayer& t, const app::OptionFields& f) {
                    // Both gradient ends take the same transparency, 255 when filled and 0
                    // otherwise, so the check turns the whole fill on or off.
                    const int a = f.fCurrentText_HeaderFontFilledByColor ? 255 : 0;
                    t.textFillTransparency1 = t.textFillTransparency2 = a;
                });
            });
        h.color("btnTextColor1", "Color:", f.fCurrentText_HeaderFontColor1, [this, headline] {
            headline([](ie::TextLayer& t, const app::OptionFields& f) {
                t.font.color = colorOf(f.fCurrentText_HeaderFontColor1);
            });
            // Refreshing after a colour change repaints the gradient previews, which are drawn
            // from both fill colours.
            updateVectorCardStates();
        });
        h.list("cmbTextGradient", "Gradient:", gradientNames(), f.fCurrentText_HeaderFontGradient,
            true, [this, headline] {
                headline([](ie::TextLayer& t, const app::OptionFields& f) {
                    t.textFillGradient = ie::GradientKind(f.fCurrentText_HeaderFontGradient);
                });
                updateVectorCardStates();
            });
        h.color("btnTextColor2", "End Color:", f.fCurrentText_HeaderFontColor2, [this, headline] {
            headline([](ie::TextLayer& t, const app::OptionFields& f) {
                t.textFillColor2 = colorOf(f.fCurrentText_HeaderFontColor2);
            });
            updateVectorCardStates();
        });
        h.numeric("edtTextBorderWidth", "Border Width: ", f.fCurrentText_HeaderFontBorder, 0, 1000,
            0, 50, [headline] {
                headline([](ie::TextLayer& t, const app::OptionFields& f) {
                    t.textBorderWidth = f.fCurrentText_HeaderFontBorder;
                });
            });
        h.color("btnTextBorderColor", "Border Color:", f.fCurrentText_HeaderFontBorderColor,
            [headline] {
                headline([](ie::TextLayer& t, const app::OptionFields& f) {
                    t.textBorderColor = colorOf(f.fCurrentText_HeaderFontBorderColor);
                });
            });
        finishCard(head);
    }
    {
        QWidget* rich = sub->widget(1);
        CardBuilder r(rich, *m_host, m_bindings);
        QComboBox* font
            = r.names("cmbFormattedTextFont", "Font: ", fonts, f.fCurrentText_FormattedFontName);
        // Every formatted-text control goes through formattedEdit, which writes to the open rich
        // editor when there is one and to the selected layers otherwise.
        connect(font, &QComboBox::currentIndexChanged, this, [this] { formattedEdit(); });
        r.numeric("edtFormattedFontSize", "Size:", f.fCurrentText_FormattedFontSize, 1, 100000, 1,
            200, [this] { formattedEdit(); });
        styleButtons(r, rich, "btnFormatted", f.fCurrentText_FormattedFontStyle,
            [this] { formattedEdit(); });
        r.color("btnFormattedColor", "Color:", f.fCurrentText_FormattedFontColor,
            [this] { formattedEdit(); });
        r.list("cmbFormattedAlignment", "Alignment:", { "Left", "Center", "Right", "Justify" },
            f.fCurrentText_FormattedAlignment, true, [this] { formattedEdit(); });
        r.list("cmbFormattedNumbering", "Numbering:", { "None", "Bullets", "Numbers" },
            f.fCurrentText_FormattedNumbering, true, [this] { formattedEdit(); });
        r.list("cmbFormattedLineSpacing", "Line Spacing:", { "1x", "1.5x", "2x" },
            f.fCurrentText_FormattedLineSpacing, false, [this] { formattedEdit(); });
        finishCard(rich);
    }
    // Without focus, clicking the button leaves keyboard focus where it was, e.g. in an open text
    // editor.
    QPushButton* edit = b.button("btnEditText", "Edit...", [this] { btnEditTextClick(); });
    edit->setFocusPolicy(Qt::NoFocus);
    effectsButton(b, "btnTextEffects");
}

// Takes one of two paths. While a rich in-place editor is open, the card's values go to that
// editor: the character format is merged into the current selection, and alignment, line spacing
// and the list apply at the cursor. This path neither checks the active tool nor records history.
// With no rich editor open, it writes font name, size, colour and alignment into the selected text
// layers that have formatting enabled, through applyCardEdit.
void ToolController::formattedEdit() {
    if (m_ctx.SkipChangeEvent) return;
    const app::OptionFields& f = m_ctx.fields;
    QTextEdit* rich = m_textEditor && m_textEditor->isRich() ? m_textEditor->widget() : nullptr;
    if (rich) {
        // The open editor's selection takes the card's values.
        QTextCharFormat c;
        c.setFontFamilies({ f.fCurrentText_FormattedFontName });
        c.setFontPointSize(f.fCurrentText_FormattedFontSize);
        c.setFontWeight(f.fCurrentText_FormattedFontStyle.bold ? QFont::Bold : QFont::Normal);
        c.setFontItalic(f.fCurrentText_FormattedFontStyle.italic);
        c.setFontUnderline(f.fCurrentText_FormattedFontStyle.underline);
        const ie::Rgb rgb = ie::rgbOf(colorOf(f.fCurrentText_FormattedFontColor));
        c.setForeground(QColor(rgb.r, rgb.g, rgb.b));
        rich->mergeCurrentCharFormat(c);
        static const Qt::Alignment align[]
            = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify };
        // The table follows the combo's order (Left, Center, Right, Justify), and the clamp keeps
        // a stored value outside 0..3 from indexing past it.
        rich->setAlignment(align[std::clamp(f.fCurrentText_FormattedAlignment, 0, 3)]);
        QTextCursor cursor = rich->textCursor();
        QTextBlockFormat block = cursor.blockFormat();
        // Proportional height in percent: spacing 0, 1 and 2 give 100, 150 and 200, matching the
        // "1x", "1.5x" and "2x" items.
        block.setLineHeight(100 + 50 * std::clamp(f.fCurrentText_FormattedLineSpacing, 0, 2),
            QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(block);
        // Numbering 0 takes the cursor's block out of its list, if it is in one; 1 makes a
        // disc-bullet list and 2 a decimal list from the current block.
        if (f.fCurrentText_FormattedNumbering == 0) {
            if (QTextList* list = cursor.currentList()) list->remove(cursor.block());
        } else {
            QTextListFormat list;
            list.setStyle(f.fCurrentText_FormattedNumbering == 1 ? QTextListFormat::ListDisc
                                                                 : QTextListFormat::ListDecimal);
            cursor.createList(list);
        }
        return;
    }
    applyCardEdit(Tool::Text, [&f](ie::Layer& l) {
        auto& t = static_cast<ie::TextLayer&>(l);
        if (!t.formattingEnabled) return;
        t.font.name = f.fCurrentText_FormattedFontName;
        t.font.height = -f.fCurrentText_FormattedFontSize;
        t.font.color = colorOf(f.fCurrentText_FormattedFontColor);
        t.alignment = ie::TextAlign(std::clamp(f.fCurrentText_FormattedAlignment, 0, 3));
    });
}

void ToolController::buildShapeCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    // The list starts empty, and fillShapeList fills it afterwards; up to 16 shapes show without
    // scrolling.
    auto* shapes = b.list("cmbShape", "Shape: ", {}, f.fCurrentShape, false, [this] {
        applyCardEdit(Tool::Shape, [this](ie::Layer& l) {
            static_cast<ie::ShapeLayer&>(l).shape
                = ie::shapeKindFromNumber(m_ctx.fields.fCurrentShape);
        });
    });
    fillShapeList(shapes);
    shapes->setMaxVisibleItems(16);
    b.numeric("edtShapeBorderWidth", "Border width: ", f.fCurrentShapeBorderWidth, 0, 10000, 0, 100,
        [this] {
            applyCardEdit(Tool::Shape,
                [this](ie::Layer& l) { l.borderWidth = m_ctx.fields.fCurrentShapeBorderWidth; });
        });
    b.color("btnShapeBorderColor", "Border Color:", f.fCurrentShapeBorderColor, [this] {
        applyCardEdit(Tool::Shape, [this](ie::Layer& l) {
            l.borderColor = colorOf(m_ctx.fields.fCurrentShapeBorderColor);
        });
    });
    // The check sets the fill opacity to full or none; the fill colours themselves stay on the
    // layer.
    cardCheck(b, card, "chShapeFill", "Fill", f.fCurrentShapeFilledByColor, [this] {
        applyCardEdit(Tool::Shape, [this](ie::Layer& l) {
            l.fillOpacity = m_ctx.fields.fCurrentShapeFilledByColor ? 1 : 0;
        });
    });
    // The first colour is applied only while shapes are filled, but the card states are refreshed
    // either way so the gradient previews follow the colour.
    b.color("btnShapeColor1", "Colors:", f.fCurrentShapeFillColor1, [this] {
        // The fill colour reaches the shapes only while they are filled.
        if (m_ctx.fields.fCurrentShapeFilledByColor)
            applyCardEdit(Tool::Shape, [this](ie::Layer& l) {
                l.fillColor = colorOf(m_ctx.fields.fCurrentShapeFillColor1);
            });
        updateVectorCardStates();
    });
    QToolButton* second = b.color("btnShapeColor2", "", f.fCurrentShapeFillColor2, [this] {
        applyCardEdit(Tool::Shape,
            [this](ie::Layer& l) { l.fillColor2 = colorOf(m_ctx.fields.fCurrentShapeFillColor2); });
        updateVectorCardStates();
    });
    // The second colour button has no label, so its accessible name is built as the translated
    // "Colors" followed by " 2".
    m_bindings.translators.push_back(
        [second] { second->setAccessibleName(Translate("Colors") + " 2"); });
    b.list("cmbShapeGradient", "Gradient:", gradientNames(), f.fCurrentShapeGradient, true, [this] {
        applyCardEdit(Tool::Shape, [this](ie::Layer& l) {
            l.fillGradient = ie::GradientKind(m_ctx.fields.fCurrentShapeGradient);
        });
        updateVectorCardStates();
    });
    effectsButton(b, "btnShapeEffects");
}

void ToolController::buildLineCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    // Same pattern as the headline helper: casts each accepted layer to a LineLayer and hands it
    // the current fields.
    const auto line = [this](auto set) {
        applyCardEdit(Tool::Line,
            [this, set](ie::Layer& l) { set(static_cast<ie::LineLayer&>(l), m_ctx.fields); });
    };
    b.numeric("edtLineWidth", "Width:", f.fCurrentLineWidth, 1, 10000, 1, 100, [line] {
        line([](ie::LineLayer& l, const app::OptionFields& f) {
            l.lineWidth = f.fCurrentLineWidth;
        });
    });
    b.color("btnLineColor", "Color:", f.fCurrentLineColor, [line] {
        line([](ie::LineLayer& l, const app::OptionFields& f) {
            // A single card colour sets both the line colour and the line fill colour.
            l.lineColor = l.lineFillColor = colorOf(f.fCurrentLineColor);
        });
    });
    fillLineStyleList(
        b.list("cmbLineStyle", "Line Style: ", {}, f.fCurrentLineStyle, false, [line] {
            line([](ie::LineLayer& l, const app::OptionFields& f) {
                l.lineStyle = ie::LineStyle(f.fCurrentLineStyle);
            });
        }));
    fillLineEndList(b.list("cmbLineStart", "Start:", {}, f.fCurrentLineStartShape, false,
                        [line] {
                            line([](ie::LineLayer& l, const app::OptionFields& f) {
                                l.startShape = ie::LineEnd(f.fCurrentLineStartShape);
                            });
                        }),
        true);
    fillLineEndList(b.list("cmbLineEnd", "End:", {}, f.fCurrentLineEndShape, false,
                        [line] {
                            line([](ie::LineLayer& l, const app::OptionFields& f) {
                                l.endShape = ie::LineEnd(f.fCurrentLineEndShape);
                            });
                        }),
        false);
    b.numeric(
        "edtLineShapeSize", "Size of shape:", f.fCurrentLineShapeSize, 1, 1000, 1, 1000, [line] {
            line([](ie::LineLayer& l, const app::OptionFields& f) {
                l.endShapeSize = f.fCurrentLineShapeSize;
            });
        });
    b.numeric("edtLineCurve", "Curve (-1000 .. 1000):", f.fCurrentLineCurveSize, -1000, 1000, -100,
        100, [line] {
            line([](ie::LineLayer& l, const app::OptionFields& f) {
                l.curve = curveOfCardValue(f.fCurrentLineCurveSize);
            });
        });
    effectsButton(b, "btnLineEffects");
}

void ToolController::buildPolylineCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    // No handler is given, so changing the input method only updates the field; the mode takes
    // effect the next time configureVector builds the interaction.
    b.list("cmbPolylineType", "Input:", { "Click for new point", "Freehand drawing" },
        f.fCurrentPolylineInputMethod);
    b.button("btnFinish1", "Finish", [this] { btnFinish1Click(); })->setFocusPolicy(Qt::NoFocus);
    const auto poly = [this](auto set) {
        applyCardEdit(Tool::Polyline,
            [this, set](ie::Layer& l) { set(static_cast<ie::PolylineLayer&>(l), m_ctx.fields); });
    };
    // cardCheck also refreshes the card states, so the Fill check and fill colours follow "Closed"
    // at once.
    cardCheck(b, card, "chPolylineClosed", "Closed", f.fCurrentPolylineClosed, [poly] {
        poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
            p.closed = f.fCurrentPolylineClosed;
        });
    });
    cardCheck(b, card, "chPolylineFill", "Fill", f.fCurrentPolylineFilledByColor, [poly] {
        poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
            p.fillOpacity = f.fCurrentPolylineFilledByColor ? 1 : 0;
        });
    });
    b.color("btnPolylineColor1", "Color:", f.fCurrentPolylineColor1, [this, poly] {
        poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
            p.fillColor = colorOf(f.fCurrentPolylineColor1);
        });
        updateVectorCardStates();
    });
    b.list("cmbPolylineGradient", "Gradient:", gradientNames(), f.fCurrentPolylineGradient, true,
        [this, poly] {
            poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
                p.fillGradient = ie::GradientKind(f.fCurrentPolylineGradient);
            });
            updateVectorCardStates();
        });
    b.color("btnPolylineColor2", "End Color:", f.fCurrentPolylineColor2, [this, poly] {
        poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
            p.fillColor2 = colorOf(f.fCurrentPolylineColor2);
        });
        updateVectorCardStates();
    });
    b.numeric("edtPolylineBorderWidth", "Border width: ", f.fCurrentPolylineBorderWidth, 0, 10000,
        0, 100, [poly] {
            poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
                p.borderWidth = f.fCurrentPolylineBorderWidth;
            });
        });
    b.color("btnPolylineBorderColor", "Border Color:", f.fCurrentPolylineBorderColor, [poly] {
        poly([](ie::PolylineLayer& p, const app::OptionFields& f) {
            p.borderColor = colorOf(f.fCurrentPolylineBorderColor);
        });
    });
    effectsButton(b, "btnPolylineEffects");
}

void ToolController::buildPathCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    // Path layers are edited as PolylineLayers, the same type isCurrentLayerAPath checks for its
    // path flag.
    cardCheck(b, card, "chPathClosed", "Closed", f.fCurrentPathClosed, [this] {
        applyCardEdit(Tool::Path, [this](ie::Layer& l) {
            static_cast<ie::PolylineLayer&>(l).closed = m_ctx.fields.fCurrentPathClosed;
        });
    });
    // Each entry pairs an object name and English text with a member handler; "btnFinish2" reuses
    // btnFinish1Click, so both Finish buttons end the polyline the same way.
    for (auto [name, text, handler] :
        { std::tuple<const char*, const char*, void (ToolController::*)()> {
              "btnFinish2", "Finish", &ToolController::btnFinish1Click },
            { "btnSelectionfromPath", "Selection from Path",
                &ToolController::btnSelectionfromPathClick },
            { "btnPolylinefromPath", "Polyline from Path",
                &ToolController::btnPolylinefromPathClick },
            { "btnBrushAlongThePath", "Brush Along the Path",
                &ToolController::btnBrushAlongThePathClick } })
        b.button(name, text, [this, handler] { (this->*handler)(); })->setFocusPolicy(Qt::NoFocus);
}

// Enables or disables controls by object name; a control that is not found is skipped. Each QLabel
// in the same parent whose buddy is that control follows it, so captions grey out with their
// controls. The rules form a chain: for example, an open polyline (Closed off) disables its Fill
// check and all of its fill colours, even when FilledByColor is on. Afterwards it repaints the
// gradient previews, shows the text sub-page that matches fCurrentTextType, and sets the Edit
// button's caption.
void ToolController::updateVectorCardStates() {
    const app::OptionFields& f = m_ctx.fields;
    const auto enable = [this](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names)
            if (QWidget* w = control(n)) {
                w->setEnabled(on);
                for (QLabel* l : w->parentWidget()->findChildren<QLabel*>())
                    if (l->buddy() == w) l->setEnabled(on);
            }
    };
    // Text: the fill colours follow "Fill with:" (and the plain editor, which locks the look).
    const bool headline = !(m_textEditor && !m_textEditor->isRich());
    enable({ "cmbFontName", "edtFontSize", "btnedtFontSizeSlider", "btnHeadlineBold",
               "btnHeadlineItalic", "btnHeadlineUnderline", "chTextFill" },
        headline);
    const bool textFill = headline && f.fCurrentText_HeaderFontFilledByColor;
    enable({ "btnTextColor1", "cmbTextGradient" }, textFill);
    // The end colour matters only for a gradient, so it needs a nonzero gradient index as well as
    // the fill.
    enable({ "btnTextColor2" }, textFill && f.fCurrentText_HeaderFontGradient != 0);
    // Shape: the colours and gradient only while filled.
    const bool shapeFill = f.fCurrentShapeFilledByColor;
    enable({ "btnShapeColor1", "cmbShapeGradient" }, shapeFill);
    enable({ "btnShapeColor2" }, shapeFill && f.fCurrentShapeGradient != 0);
    // Polyline: only a closed polyline can be filled.
    const bool closed = f.fCurrentPolylineClosed;
    enable({ "chPolylineFill" }, closed);
    const bool polyFill = closed && f.fCurrentPolylineFilledByColor;
    enable({ "btnPolylineColor1", "cmbPolylineGradient" }, polyFill);
    enable({ "btnPolylineColor2" }, polyFill && f.fCurrentPolylineGradient != 0);
    paintGradientLists();
    if (auto* sub = qobject_cast<QStackedWidget*>(control("cbTextType")))
        sub->setCurrentIndex(std::clamp(f.fCurrentTextType, 0, 1));
    if (auto* edit = qobject_cast<QPushButton*>(control("btnEditText")))
        edit->setText(m_textEditor ? Translate("End Editing") : Translate("Edit") + "...");
}

// Each gradient list is repainted with previews built from its card's two colours; lists that are
// not found are skipped.
void ToolController::paintGradientLists() {
    const app::OptionFields& f = m_ctx.fields;
    const std::tuple<const char*, app::TColor, app::TColor> lists[] = {
        { "cmbTextGradient", f.fCurrentText_HeaderFontColor1, f.fCurrentText_HeaderFontColor2 },
        { "cmbShapeGradient", f.fCurrentShapeFillColor1, f.fCurrentShapeFillColor2 },
        { "cmbPolylineGradient", f.fCurrentPolylineColor1, f.fCurrentPolylineColor2 },
    };
    for (const auto& [name, c1, c2] : lists)
        if (auto* combo = qobject_cast<QComboBox*>(control(name))) paintGradientList(combo, c1, c2);
}

// The default branch makes a PolylineLayer for Polyline, Path and any other tool. The
// interaction's factory calls this once per new layer, so each layer takes the card fields as they
// are at the moment it is created.
std::unique_ptr<ie::Layer> ToolController::newVectorLayer(Tool tool) const {
    std::unique_ptr<ie::Layer> layer;
    switch (tool) {
    case Tool::Text:
        layer = std::make_unique<ie::TextLayer>();
        break;
    case Tool::Shape:
        layer = std::make_unique<ie::ShapeLayer>();
        break;
    case Tool::Line:
        layer = std::make_unique<ie::LineLayer>();
        break;
    default:
        layer = std::make_unique<ie::PolylineLayer>();
    }
    applyNewLayerProperties(*layer, tool, m_ctx.fields);
    return layer;
}

// Chooses the interaction's layer kind, mode and name from the tool. Text and Shape draw a box,
// Line draws a line, Polyline clicks or draws freehand depending on its input method, and Path
// clicks points into a Polyline-kind layer. Installing the interaction replaces the view's
// previous one. Both Finish buttons start disabled and are enabled later by the mouse-up watcher.
void ToolController::configureVector(Tool tool, ie::ImageView& view) {
    using Mode = ie::VectorLayerInteraction::Mode;
    const app::OptionFields& f = m_ctx.fields;
    Mode mode = Mode::Box;
    ie::LayerKind kind = ie::LayerKind::Polyline;
    QString name;
    switch (tool) {
    case Tool::Text:
        kind = ie::LayerKind::Text;
        name = "text";
        break;
    case Tool::Shape:
        kind = ie::LayerKind::Shape;
        name = "shape";
        break;
    case Tool::Line:
        kind = ie::LayerKind::Line;
        mode = Mode::Line;
        name = "line";
        break;
    case Tool::Polyline:
        mode = f.fCurrentPolylineInputMethod == 1 ? Mode::FreehandPolyline : Mode::ClickPolyline;
        name = "polyline";
        break;
    default:
        mode = Mode::ClickPolyline;
        name = "path";
    }
    auto interaction = std::make_unique<ie::VectorLayerInteraction>(
        name, kind, mode, [this, tool] { return newVectorLayer(tool); });
    interaction->onLayerMade = [this, tool, v = &view](int index) { layerMade(tool, *v, index); };
    // A press beside an open text editor ends the editing and makes nothing.
    interaction->beforePress = [this] { return endTextEditor(); };
    view.setInteraction(std::move(interaction));
    const QString editing = Translate(
        "EDITING: Drag and drop points to change their position; Hold ALT to convert point to a "
        "curve.");
    // Only the click polyline and the path set a tool tip here; other tools leave the view's tool
    // tip as it is.
    if (tool == Tool::Polyline && mode == Mode::ClickPolyline)
        view.setToolTip(Translate("CREATION: Click to create new point of polyline; Press ENTER "
                                  "to end polyline")
            + "\r\n" + editing);
    else if (tool == Tool::Path)
        view.setToolTip(
            Translate("CREATION: Click to create new point of path; Press ENTER to end path")
            + "\r\n" + editing);
    for (const char* finish : { "btnFinish1", "btnFinish2" })
        if (QWidget* w = control(finish)) w->setEnabled(false);
    // The path commands start enabled only when the view's current layer is already a path;
    // layerMade enables them when a new path is drawn.
    if (tool == Tool::Path) {
        const bool path = isCurrentLayerAPath();
        for (const char* n :
            { "btnSelectionfromPath", "btnPolylinefromPath", "btnBrushAlongThePath" })
            if (QWidget* w = control(n)) w->setEnabled(path);
    }
    // The view tells the Finish buttons when a click-made polyline has begun.
    if (!view.property("vectorWatch").toBool()) {
        view.setProperty("vectorWatch", true);
        connect(&view, &ie::ImageView::mouseUp, this, [this, &view] {
            auto* v = dynamic_cast<ie::VectorLayerInteraction*>(view.interaction());
            for (const char* finish : { "btnFinish1", "btnFinish2" })
                if (QWidget* w = control(finish)) w->setEnabled(v && v->polylineStarted());
        });
    }
    updateVectorCardStates();
}

bool ToolController::isCurrentLayerAPath() const {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return false;
    // A view with no current layer, or whose current layer is not a PolylineLayer, gives null here
    // and so false.
    const auto* p = dynamic_cast<const ie::PolylineLayer*>(v->document().layers().current());
    return p && p->isPath;
}

// Runs after the interaction has added a layer at index: the history list is refreshed, a new text
// layer opens the in-place editor at once, and a new path enables the path commands because the
// current layer is now a path.
void ToolController::layerMade(Tool tool, ie::ImageView& view, int index) {
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (tool == Tool::Text) startTextEditor(view, index);
    if (tool == Tool::Path)
        for (const char* n :
            { "btnSelectionfromPath", "btnPolylinefromPath", "btnBrushAlongThePath" })
            if (QWidget* w = control(n)) w->setEnabled(true);
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

void ToolController::readVectorFields(Tool tool) {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (v && isVectorTool(tool))
        readSelectedLayerIntoFields(v->document().layers(), tool, m_ctx.fields);
}

void ToolController::btnFinish1Click() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    // enact ends the polyline or path in progress on the view; the repaint and history refresh
    // happen even when the interaction is of another kind.
    if (auto* i = dynamic_cast<ie::VectorLayerInteraction*>(v->imageView()->interaction()))
        i->enact(*v->imageView());
    v->imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
}

void ToolController::btnPolylinefromPathClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    // An empty result means no path was converted; the tool then stays as it is and nothing is
    // repainted.
    if (polylinesFromPaths(v->document(), m_ctx.fields).empty()) return;
    btnToolClick(Tool::Polyline);
    v->imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
}

void ToolController::btnSelectionfromPathClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    // When no selection was made from the paths, the tool and the view stay unchanged.
    if (!selectionFromPaths(v->document())) return;
    btnToolClick(Tool::Select);
    v->imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
}

void ToolController::ActionLayerConvertToPolylineExecute() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v || !convertSelectedToPolylines(v->document(), m_ctx.fields)) return;
    v->imageView()->update();
    // After a conversion the Cursor tool is pressed, so the new polylines can be moved or selected
    // right away.
    btnToolClick(Tool::Cursor);
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
}

void ToolController::startTextEditor(ie::ImageView& view, int index) {
    // Any open editor is closed first, writing its text back, so at most one in-place editor
    // exists at a time.
    endTextEditor();
    m_textEditor = std::make_unique<ie::TextLayerEditor>(view, index);
    ImageEnActivateTextEditor();
}

bool ToolController::endTextEditor() {
    if (!m_textEditor) return false;
    // The editor is moved out of the member before closing, so during the close and the
    // deactivation handler m_textEditor is already null. As a result, updateVectorCardStates
    // re-enables the headline controls and the Edit button reads "Edit..." again.
    std::unique_ptr<ie::TextLayerEditor> editor = std::move(m_textEditor);
    editor->close();
    ImageEnDeactivateTextEditor(editor->isRich());
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    return true;
}

// Expects m_textEditor to be set, since it is dereferenced without a check. For a rich editor,
// every cursor move copies the formatting under the cursor back into the card.
void ToolController::ImageEnActivateTextEditor() {
    if (m_textEditor->isRich()) {
        QTextEdit* rich = m_textEditor->widget();
        connect(rich, &QTextEdit::cursorPositionChanged, this,
            [this] { RichEditorTextValuesToCurrentFormattedTextValues(); });
    }
    updateVectorCardStates();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

void ToolController::ImageEnDeactivateTextEditor(bool) {
    updateVectorCardStates();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
}

void ToolController::RichEditorTextValuesToCurrentFormattedTextValues() {
    if (!m_textEditor || !m_textEditor->isRich()) return;
    QTextEdit* rich = m_textEditor->widget();
    const QTextCharFormat c = rich->currentCharFormat();
    app::OptionFields& f = m_ctx.fields;
    // The font name and size are only overwritten when the format actually carries them (non-empty
    // families, point size above 0); the style flags are always taken.
    if (!c.fontFamilies().toStringList().isEmpty())
        f.fCurrentText_FormattedFontName = c.fontFamilies().toStringList().first();
    if (c.fontPointSize() > 0)
        f.fCurrentText_FormattedFontSize = int(std::lround(c.fontPointSize()));
    f.fCurrentText_FormattedFontStyle
        = { c.fontWeight() >= QFont::Bold, c.fontItalic(), c.fontUnderline() };
    if (c.foreground().style() != Qt::NoBrush) {
        const QColor q = c.foreground().color();
        // Packed with red in the low byte, then green, then blue, e.g. QColor(255, 128, 0) gives
        // 0x0080FF; colorOf's 24-bit mask keeps this layout.
        f.fCurrentText_FormattedFontColor = app::TColor(q.red() | q.green() << 8 | q.blue() << 16);
    }
    const Qt::Alignment a = rich->alignment();
    // Center is tested before Right and Justify; a left or unrecognised alignment gives 0,
    // matching the alignment combo's order.
    f.fCurrentText_FormattedAlignment = a & Qt::AlignHCenter ? 1
        : a & Qt::AlignRight                                 ? 2
        : a & Qt::AlignJustify                               ? 3
                                                             : 0;
    const QTextList* list = rich->textCursor().currentList();
    // Decimal lists give 2 and any other list style counts as bullets (1), matching the numbering
    // combo.
    f.fCurrentText_FormattedNumbering = !list                    ? 0
        : list->format().style() == QTextListFormat::ListDecimal ? 2
                                                                 : 1;
    // The card is filled with SkipChangeEvent set, so the signals fired by filling do not call
    // formattedEdit and push the values back into the editor. Using exchange restores the previous
    // flag rather than clearing it, which keeps an outer skip intact.
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    m_bindings.fill();
    m_ctx.SkipChangeEvent = skip;
}

// Works as a toggle: with an editor open it only closes it. Otherwise it opens an editor only when
// exactly one selected layer is a text layer. Two or more selected layers bring a warning, and
// none or a non-text layer does nothing.
void ToolController::btnEditTextClick() {
    if (endTextEditor()) return;
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    const std::vector<int> selected = v->document().selectedLayers();
    if (selected.size() >= 2) {
        app::TranslatedMessageDlg(
            Translate("Select single layer."), app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    if (selected.size() == 1
        && v->document().layers().layer(selected[0]).kind() == ie::LayerKind::Text)
        startTextEditor(*v->imageView(), selected[0]);
}

} // namespace vst::tools
