// A user's road through the auxiliary tools: a RAW file opened with its own white balance,
// described in its EXIF, given a hidden note, encrypted, exported losslessly, reopened,
// decrypted and read back.
#include "AuxiliaryFixture.h"
#include "RawFixture.h"

#include "dialogs/HiddenText.h"
#include "dialogs/ImageEncryption.h"
#include "dialogs/ui/EncryptDialog.h"
#include "dialogs/ui/HiddenTextDialog.h"
#include "dialogs/ui/ImageInfoDialog.h"
#include "dialogs/ui/RAWImportDialog.h"
#include "io/ExifFields.h"
#include "io/ImageIO.h"
#include "project/MergedImage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using AuxiliaryJourney = aux::AuxiliaryTest;

TEST_F(AuxiliaryJourney, RawToEncryptedExportAndBack) {
    // The default 96 x 64 linear DNG, whose camera neutral is unequal across channels.
    vst::test::writeLinearDng(path("shot.dng").toStdString());
    const QString note = QString::fromUtf8("Ключ под ковриком");
    // Each dialog passed here is handled according to its dynamic type. The Cyrillic note carries
    // UTF-8 text through the EXIF cell, the hidden text and the encryption.
    drive = [&](QDialog& d) {
        if (auto* raw = dynamic_cast<vst::dialogs::TFormRAWImport*>(&d)) {
            raw->FormShow();
            // FormShow is called by hand; then camera white balance is turned off before Open is
            // clicked.
            raw->chkUseCameraWB->setChecked(false);
            raw->btnOpen->click();
        } else if (auto* info = dynamic_cast<vst::dialogs::TFormImageInfo*>(&d)) {
            // Row 0, column 1 is the value cell of the first EXIF field, the one readExifFields
            // returns at index 0 at the end.
            info->StringGridEXIF->item(0, 1)->setText(note);
            info->Button1->click();
        } else if (auto* hidden = dynamic_cast<vst::dialogs::TfrmHiddenText*>(&d)) {
            hidden->Memo1->setPlainText(note);
            hidden->Button2->click();
        } else if (auto* password = dynamic_cast<vst::dialogs::TFormEncrypt*>(&d)) {
            password->Edit1->setText("open sesame");
            password->Button1->click();
        }
    };
    // Dropping the file opens it, and the actions that follow work on active().
    form->WMDropFiles({ path("shot.dng") });
    ASSERT_NE(active(), nullptr);
    aux().ActionGeneralEXIFIPTCInfoExecute();
    aux().ActionHiddenTextExecute();
    aux().ActionEncryptExecute();
    // No messages may have been shown; on failure their texts are printed joined by '|'.
    ASSERT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
    ASSERT_TRUE(vst::dialogs::isImageEncrypted(active()->document()));

    const std::string exported = path("locked.png").toStdString();
    // The merged image is saved as PNG together with the document's metadata, so that the EXIF
    // note and hidden text can be read back from the reopened file.
    ie::io::saveImage(exported, vst::project::mergedImage(active()->variant()), {},
        active()->document().metadata);
    form->WMDropFiles({ path("locked.png") });
    // Two tabs: the DNG and the reopened PNG, which is the one decrypted next.
    ASSERT_EQ(form->editorTabs().tabCount(), 2);
    aux().ActionDecryptExecute();
    ASSERT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
    const auto lines = vst::dialogs::readHiddenText(active()->document());
    // The result is checked before it is dereferenced below.
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->join('\n'), note);
    EXPECT_EQ(ie::io::readExifFields(active()->document().metadata)[0], note.toStdString());
}

} // namespace
