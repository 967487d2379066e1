// The crop, warp / perspective, horizon and measure tools: their cards, the interactions they
// put on the view and the buttons that enact or cancel them.
#pragma once

#include "tools/ToolTable.h"
#include "tools/ui/CardBuilder.h"
#include "tools/ui/ToolController.h"

#include <QObject>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ie {
class CropInteraction;
class MeasureInteraction;
class TransformInteraction;
} // namespace ie

namespace vst::tools {

class GeometryTools : public QObject {
public:
    GeometryTools(QObject* parent, ToolContext& context, CardHost& host, CardBindings& bindings);

    /// Builds the card of `tool` when it is one of the four; false otherwise.
    bool buildCard(Tool tool, QWidget* card);
    /// Puts the tool's interaction on the view (kept when it is already there); false when
    /// `tool` is not one of the four.
    bool configure(Tool tool, project::VariantView& view);

    // Crop.
    void cmbCropTypeChange();
    void cmbCropAspectChange();
    void cmbCropAspectCloseUp(int index);
    void btnOK_CropClick();
    void btnCancel_CropClick();
    /// Sets the crop type (0 rectangle, 1 perspective) and aspect entry as the Crop command does.
    void chooseCrop(int type, int aspect);
    /// Gives the crop tool a frame (canvas pixels) and a hint.
    void setCropFrame(const QRectF& frame, const QString& hint);
    bool NeedToFitCrop = false;

    // Warp / perspective.
    void cmbWarpTypeChange();
    void cmbGripCountChange();
    void btnOK_WarpClick();
    void btnCancel_WarpClick();
    /// Warp type 0 warp, 1 perspective (one value for the whole run).
    void setWarpType(int type);
    /// Gives the transform tool an area (canvas pixels) and a hint.
    void setWarpArea(const QRectF& area, const QString& hint);

    // Horizon.
    void cmbHorizonToolChange();
    void chHorizonAutomaticallyCropClick();
    void TimerHorizonToolTimer();
    /// The value the view reported for the last line drawn.
    double fLastMeasureValue = 0;
    QTimer TimerHorizonTool;

    // Measure.
    void cmbMeasureTypeChange();
    void cmbMeasureUnitsChange();

private:
    void buildCropCard(QWidget* card);
    void buildWarpCard(QWidget* card);
    void buildHorizonCard(QWidget* card);
    void buildMeasureCard(QWidget* card);
    QCheckBox* checkBox(CardBuilder& b, QWidget* card, const char* name, const char* text,
        bool& field, std::function<void()> onClick);
    ie::CropInteraction* crop() const;
    ie::TransformInteraction* transform() const;
    ie::MeasureInteraction* measure() const;
    void applyCrop(const QPolygonF& frame);
    void applyWarp(const QRectF& area, int side, const std::vector<QPointF>& grid);
    void cropButtons();
    void refresh(project::VariantView& view, bool fit);
    QWidget* control(const char* name) const;

    ToolContext& m_ctx;
    CardHost& m_host;
    CardBindings& m_bindings;
    QWidget* m_cards = nullptr;
    int m_cropType = 0;
    int m_cropAspect = 0;
    int m_warpType = 0;
    int m_gripIndex = 2;
    int m_measureUnit = 0;
    bool m_measureUnitSet = false;
    QComboBox* cmbCropAspect = nullptr;
    QLineEdit* edCropAspectW = nullptr;
    QLineEdit* edCropAspectH = nullptr;
};

} // namespace vst::tools
