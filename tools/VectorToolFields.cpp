/*
 * Maps between the vector tools' card fields and the properties of text, shape, line and polyline
 * layers, in both directions. applyNewLayerProperties writes the fields into a new layer,
 * dispatching on its dynamic type to one apply helper per kind. readSelectedLayerIntoFields does
 * the reverse for the topmost selected layer a tool edits. applyToSelectedLayers runs one edit
 * over every matching selected layer. editsLayer, built on kindOf and the polyline's isPath flag,
 * decides which layers each tool works on.
 */
#include "tools/VectorToolFields.h"

#include "document/Document.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace vst::tools {

namespace {

// Colours keep only the low 24 bits, so any top byte is dropped in both directions.
ie::ColorRef colorOf(app::TColor c) {
    return ie::ColorRef(c & 0xFFFFFF);
}

app::TColor tcolor(ie::ColorRef c) {
    return app::TColor(c) & 0xFFFFFF;
}

std::uint8_t styleBits(const app::FontStyle& s) {
    return std::uint8_t((s.bold ? ie::kFontBold : 0) | (s.italic ? ie::kFontItalic : 0)
        | (s.underline ? ie::kFontUnderline : 0));
}

app::FontStyle styleOf(std::uint8_t bits) {
    return { bool(bits & ie::kFontBold), bool(bits & ie::kFontItalic),
        bool(bits & ie::kFontUnderline) };
}

// Every tool not listed, Path included, maps to Polyline; editsLayer calls isVectorTool first, so
// other tools never match a layer.
ie::LayerKind kindOf(Tool tool) {
    switch (tool) {
    case Tool::Text:
        return ie::LayerKind::Text;
    case Tool::Shape:
        return ie::LayerKind::Shape;
    case Tool::Line:
        return ie::LayerKind::Line;
    default:
        return ie::LayerKind::Polyline;
    }
}

void applyHeadline(ie::TextLayer& t, const app::OptionFields& f) {
    t.font.color = colorOf(f.fCurrentText_HeaderFontColor1);
    // The size is stored negated; readSelectedLayerIntoFields reads it back through
    // font.pixelSize(), not this field.
    t.font.height = -f.fCurrentText_HeaderFontSize;
    t.font.name = f.fCurrentText_HeaderFontName;
    t.font.style = styleBits(f.fCurrentText_HeaderFontStyle);
    t.textFillColor2 = colorOf(f.fCurrentText_HeaderFontColor2);
    t.textFillGradient = ie::GradientKind(f.fCurrentText_HeaderFontGradient);
    t.textBorderWidth = f.fCurrentText_HeaderFontBorder;
    t.textBorderColor = colorOf(f.fCurrentText_HeaderFontBorderColor);
    // Filled-by-colour sets both fill transparencies to 255 or 0; reading back checks only the
    // first one against 255.
    const int fill = f.fCurrentText_HeaderFontFilledByColor ? 255 : 0;
    t.textFillTransparency1 = t.textFillTransparency2 = fill;
}

void applyFormatted(ie::TextLayer& t, const app::OptionFields& f) {
    t.font.color = colorOf(f.fCurrentText_FormattedFontColor);
    t.font.height = -f.fCurrentText_FormattedFontSize;
    t.font.name = f.fCurrentText_FormattedFontName;
    t.font.style = styleBits(f.fCurrentText_FormattedFontStyle);
    // Clamped so that a card value outside 0..3 still gives one of the alignments 0 to 3.
    t.alignment = ie::TextAlign(std::clamp(f.fCurrentText_FormattedAlignment, 0, 3));
}

void applyShape(ie::ShapeLayer& s, const app::OptionFields& f) {
    s.shape = ie::shapeKindFromNumber(f.fCurrentShape);
    s.borderColor = colorOf(f.fCurrentShapeBorderColor);
    s.borderWidth = f.fCurrentShapeBorderWidth;
    s.fillColor = colorOf(f.fCurrentShapeFillColor1);
    s.fillOpacity = f.fCurrentShapeFilledByColor ? 1 : 0;
    s.fillColor2 = colorOf(f.fCurrentShapeFillColor2);
    s.fillGradient = ie::GradientKind(f.fCurrentShapeGradient);
}

void applyLine(ie::LineLayer& l, const app::OptionFields& f) {
    l.lineColor = colorOf(f.fCurrentLineColor);
    l.lineWidth = f.fCurrentLineWidth;
    // The style and the end shapes are clamped to 0..6 and 0..7 before the casts. The fill colour
    // follows the line colour, and no label is shown.
    l.lineStyle = ie::LineStyle(std::clamp(f.fCurrentLineStyle, 0, 6));
    l.endShape = ie::LineEnd(std::clamp(f.fCurrentLineEndShape, 0, 7));
    l.startShape = ie::LineEnd(std::clamp(f.fCurrentLineStartShape, 0, 7));
    l.curve = curveOfCardValue(f.fCurrentLineCurveSize);
    l.endShapeSize = f.fCurrentLineShapeSize;
    l.lineFillColor = l.lineColor;
    l.labelPosition = ie::LabelPosition::None;
}

void applyPath(ie::PolylineLayer& p, const app::OptionFields& f) {
    // A path's look is fixed: a white, 1-pixel wide dash blended by negation, with no fill and the
    // name "Path". Only the closed flag comes from the card.
    p.isPath = true;
    p.borderColor = ie::colorRef(255, 255, 255);
    p.borderWidth = 1;
    p.fillColor = ie::kNoColor;
    p.fillOpacity = 0;
    p.lineStyle = ie::LineStyle::WideDash;
    p.closed = f.fCurrentPathClosed;
    p.blendOperation = ie::BlendOperation::Negation;
    p.name = QStringLiteral("Path");
}

} // namespace

// Resets isPath, the line style and the blending explicitly, so applying it to a layer that was a
// path gives it a plain polyline's look.
void applyPolylineStyle(ie::PolylineLayer& p, const app::OptionFields& f) {
    p.isPath = false;
    p.borderColor = colorOf(f.fCurrentPolylineBorderColor);
    p.borderWidth = f.fCurrentPolylineBorderWidth;
    p.closed = f.fCurrentPolylineClosed;
    p.fillColor = colorOf(f.fCurrentPolylineColor1);
    p.fillOpacity = f.fCurrentPolylineFilledByColor ? 1 : 0;
    p.fillGradient = ie::GradientKind(f.fCurrentPolylineGradient);
    p.fillColor2 = colorOf(f.fCurrentPolylineColor2);
    p.lineStyle = ie::LineStyle::Solid;
    p.blendOperation = ie::BlendOperation::Normal;
}

double curveOfCardValue(int v) {
    // For example, v = 50 gives 2.0 and v = -200 gives -0.5; 0 means a straight line and avoids a
    // division by zero.
    return v == 0 ? 0.0 : 100.0 / v;
}

int cardValueOfCurve(double curve) {
    // Inverse of curveOfCardValue, with rounding: a curve of 100/7 (about 14.29) gives back 7, and
    // a curve of 0 gives 0.
    return curve == 0 ? 0 : int(std::nearbyint(100.0 / curve));
}

QString fontStyleText(const app::FontStyle& s) {
    return QString("%1%2%3").arg(s.bold ? 1 : 0).arg(s.italic ? 1 : 0).arg(s.underline ? 1 : 0);
}

app::FontStyle fontStyleOfText(const QString& text) {
    // Missing characters and any character other than '1' count as off: "1" gives bold only, and
    // an empty text gives no style.
    const auto on = [&text](int i) { return text.size() > i && text[i] == '1'; };
    return { on(0), on(1), on(2) };
}

bool isVectorTool(Tool tool) {
    return tool == Tool::Text || tool == Tool::Shape || tool == Tool::Line || tool == Tool::Polyline
        || tool == Tool::Path;
}

void applyNewLayerProperties(ie::Layer& layer, Tool tool, const app::OptionFields& f) {
    layer.visible = layer.selectable = true;
    auto* polyline = dynamic_cast<ie::PolylineLayer*>(&layer);
    // Paths keep whatever shadow and glow the layer already had; every other layer gets these
    // shadow and glow defaults.
    if (!(polyline && tool == Tool::Path)) {
        layer.softShadow = { false, 10, 10, 10, 90, { 0, 0, 0 } };
        layer.innerGlow = { false, 10, 0, 0, 100, { 255, 255, 255 } };
    }
    layer.aspectRatioLocked = false;
    if (auto* t = dynamic_cast<ie::TextLayer*>(&layer)) {
        // Text type 1 is formatted text, which uses the formatted font fields; any other value
        // gives a headline with fill, gradient and border.
        t->formattingEnabled = f.fCurrentTextType == 1;
        if (t->formattingEnabled)
            applyFormatted(*t, f);
        else
            applyHeadline(*t, f);
    } else if (auto* s = dynamic_cast<ie::ShapeLayer*>(&layer)) {
        applyShape(*s, f);
    } else if (auto* l = dynamic_cast<ie::LineLayer*>(&layer)) {
        applyLine(*l, f);
    } else if (polyline) {
        if (tool == Tool::Path)
            applyPath(*polyline, f);
        else
            applyPolylineStyle(*polyline, f);
    }
}

bool editsLayer(Tool tool, const ie::Layer& layer) {
    // The kind check runs after isVectorTool, so non-vector tools, which kindOf maps to Polyline,
    // are rejected before that mapping can match.
    if (!isVectorTool(tool) || layer.kind() != kindOf(tool)) return false;
    // For polylines the tool must also agree with isPath: Path edits only paths, and Polyline
    // edits only non-paths.
    if (const auto* p = dynamic_cast<const ie::PolylineLayer*>(&layer))
        return p->isPath == (tool == Tool::Path);
    return true;
}

bool readSelectedLayerIntoFields(const ie::LayerStack& layers, Tool tool, app::OptionFields& f) {
    // Walks from the topmost layer down and stops at index 1, so layer 0, the background, is never
    // read. The first match wins and later ones are ignored.
    for (int i = layers.count() - 1; i >= 1; --i) {
        const ie::Layer& layer = layers.layer(i);
        if (!layer.selected || !editsLayer(tool, layer)) continue;
        if (const auto* t = dynamic_cast<const ie::TextLayer*>(&layer)) {
            f.fCurrentTextType = t->formattingEnabled ? 1 : 0;
            // Formatted text sets only the text type; the headline fields stay as they were.
            if (t->formattingEnabled) return true;
            f.fCurrentText_HeaderFontColor1 = tcolor(t->font.color);
            f.fCurrentText_HeaderFontColor2 = tcolor(t->textFillColor2);
            f.fCurrentText_HeaderFontGradient = int(t->textFillGradient);
            f.fCurrentText_HeaderFontSize = t->font.pixelSize();
            f.fCurrentText_HeaderFontName = t->font.name;
            f.fCurrentText_HeaderFontStyle = styleOf(t->font.style);
            f.fCurrentText_HeaderFontBorder = t->textBorderWidth;
            f.fCurrentText_HeaderFontBorderColor = tcolor(t->textBorderColor);
            f.fCurrentText_HeaderFontFilledByColor = t->textFillTransparency1 == 255;
        } else if (const auto* s = dynamic_cast<const ie::ShapeLayer*>(&layer)) {
            f.fCurrentShape = int(s->shape);
            f.fCurrentShapeBorderColor = tcolor(s->borderColor);
            f.fCurrentShapeBorderWidth = s->borderWidth;
            f.fCurrentShapeFilledByColor = s->fillOpacity == 1;
            f.fCurrentShapeFillColor1 = tcolor(s->fillColor);
            f.fCurrentShapeFillColor2 = tcolor(s->fillColor2);
            f.fCurrentShapeGradient = int(s->fillGradient);
        } else if (const auto* l = dynamic_cast<const ie::LineLayer*>(&layer)) {
            f.fCurrentLineColor = tcolor(l->lineColor);
            f.fCurrentLineWidth = l->lineWidth;
            f.fCurrentLineStyle = int(l->lineStyle);
            f.fCurrentLineStartShape = int(l->startShape);
            f.fCurrentLineEndShape = int(l->endShape);
            f.fCurrentLineCurveSize = cardValueOfCurve(l->curve);
            f.fCurrentLineShapeSize = l->endShapeSize;
        } else if (const auto* p = dynamic_cast<const ie::PolylineLayer*>(&layer)) {
            // The Path card has only the closed field, so nothing else is read for paths.
            if (tool == Tool::Path) {
                f.fCurrentPathClosed = p->closed;
                return true;
            }
            // Reading a polyline always resets the input method field to 0.
            f.fCurrentPolylineInputMethod = 0;
            f.fCurrentPolylineFilledByColor = p->fillOpacity == 1;
            f.fCurrentPolylineClosed = p->closed;
            f.fCurrentPolylineGradient = int(p->fillGradient);
            f.fCurrentPolylineColor1 = tcolor(p->fillColor);
            f.fCurrentPolylineColor2 = tcolor(p->fillColor2);
            f.fCurrentPolylineBorderWidth = p->borderWidth;
            f.fCurrentPolylineBorderColor = tcolor(p->borderColor);
        }
        return true;
    }
    return false;
}

int applyToSelectedLayers(
    ie::Document& doc, Tool tool, const std::function<void(ie::Layer&)>& change) {
    int changed = 0;
    // Goes bottom-up from index 1, skipping the background. Each layer is marked modified after
    // change runs, and the returned count tells the caller whether any layer matched.
    for (int i = 1; i < doc.layers().count(); ++i) {
        ie::Layer& layer = doc.layers().layer(i);
        if (!layer.selected || !editsLayer(tool, layer)) continue;
        change(layer);
        layer.touchModified();
        ++changed;
    }
    return changed;
}

} // namespace vst::tools
