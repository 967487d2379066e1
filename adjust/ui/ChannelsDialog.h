// The channels dialog: the variant's merged picture with RGB channels left out, or one RGB, CMYK
// or HSV channel in grey, in a view of its own. The variant is never changed.
#pragma once

#include "adjust/ChannelPicture.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace ie {
class Document;
class ImageView;
} // namespace ie

namespace vst::adjust {

class TFormRGBChannels : public QDialog {
public:
    /// `composite` is the variant's picture with every layer merged.
    explicit TFormRGBChannels(ie::Bitmap composite, QWidget* parent = nullptr);
    ~TFormRGBChannels() override;

    /// The choice the controls make.
    ChannelChoice choice() const;
    /// Shows the picture for the current choice and enables the groups of its mode.
    void refreshPicture();
    /// The picture shown.
    const ie::Bitmap& shownPicture() const;

    QRadioButton* rbRGB = nullptr;
    QRadioButton* rbCMYK = nullptr;
    QRadioButton* rbHSV = nullptr;
    QCheckBox* chRed = nullptr;
    QCheckBox* chGreen = nullptr;
    QCheckBox* chBlue = nullptr;
    QGroupBox* grpCMYK = nullptr;
    QGroupBox* grpHSV = nullptr;
    ie::ImageView* ImageEnView1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* modeGroup(const char* title, std::initializer_list<const char*> names,
        std::vector<QRadioButton*>& radios);
    void fitLargeImage();

    ie::Bitmap m_composite;
    std::unique_ptr<ie::Document> m_document;
    std::vector<QRadioButton*> m_cmyk, m_hsv;
};

} // namespace vst::adjust
