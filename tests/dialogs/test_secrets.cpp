// Hidden text and encryption from the Image menu: Unicode text round-trips, text that does not
// fit is refused, images without hidden text say so, encryption round-trips with undo, and a
// wrong password is detected instead of scrambling further.
#include "AuxiliaryFixture.h"

#include "dialogs/HiddenText.h"
#include "dialogs/ImageEncryption.h"
#include "dialogs/ui/EncryptDialog.h"
#include "dialogs/ui/HiddenTextDialog.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "support/TestImages.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

using vst::dialogs::TFormEncrypt;
using vst::dialogs::TfrmHiddenText;

namespace {

// Returns the background layer's bitmap by value, so a test can keep it as a snapshot for later
// pixel comparisons; the static_cast is not checked at run time and relies on the background being
// an image layer.
ie::Bitmap background(const vst::project::VariantView& view) {
    return static_cast<const ie::ImageLayer&>(view.document().layers().background()).bitmap;
}

// Every line, the last one included, gets a CR LF ending, so {"a","b"} encodes as the six bytes a
// CR LF b CR LF; the second check round-trips Cyrillic and CJK text with an empty middle line,
// which must survive decoding as its own entry.
TEST(HiddenTextBytes, LinesEndInCrLfAsUtf8AndReadBack) {
    const auto bytes = vst::dialogs::encodeHiddenText({ "a", "b" });
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb\r\n");
    const QStringList lines { QString::fromUtf8("Привет, мир"), "", QString::fromUtf8("東京") };
    EXPECT_EQ(vst::dialogs::decodeHiddenText(vst::dialogs::encodeHiddenText(lines)), lines);
    // A byte-order mark decides the encoding of text written by others.
    const std::vector<std::uint8_t> utf16 { 0xFF, 0xFE, 'h', 0, 'i', 0 };
    // FF FE is the UTF-16 little-endian byte-order mark, so the four bytes after it decode as the
    // two characters h and i rather than as UTF-8 with zero bytes in it.
    EXPECT_EQ(vst::dialogs::decodeHiddenText(utf16), QStringList { "hi" });
}

// Each test opens a 64×48 photo-like PNG by dropping it on the form; `original` keeps its
// background as the baseline that later diffs are measured against.
class Secrets : public aux::AuxiliaryTest {
protected:
    void SetUp() override {
        AuxiliaryTest::SetUp();
        ie::io::saveImage(path("photo.png").toStdString(), vst::test::photoLike(64, 48));
        form->WMDropFiles({ path("photo.png") });
        // If the drop opened no view, the fatal assertion ends SetUp, so no test body dereferences
        // a null active().
        ASSERT_NE(active(), nullptr);
        original = background(*active());
    }
    void hiddenText(const std::function<void(TfrmHiddenText&)>& step) {
        // `drive` captures `step` by reference, so it is valid only while this call runs;
        // dynamic_cast to a reference throws std::bad_cast if the action shows some other dialog.
        drive = [&](QDialog& d) { step(dynamic_cast<TfrmHiddenText&>(d)); };
        aux().ActionHiddenTextExecute();
    }
    /// Runs Encrypt or Decrypt, typing `password` and pressing OK.
    void withPassword(void (vst::dialogs::AuxiliaryActions::*command)(), const QString& password) {
        // `password` is also captured by reference, so the callback must run before withPassword
        // returns; Edit1 takes the password and Button1 confirms.
        drive = [&](QDialog& d) {
            auto& dialog = dynamic_cast<TFormEncrypt&>(d);
            dialog.Edit1->setText(password);
            dialog.Button1->click();
        };
        (aux().*command)();
    }
    // Pixels of the background right after opening, before any hidden text or encryption.
    ie::Bitmap original;
};

// The text mixes multi-byte UTF-8 characters with a newline; the memo is cleared between writing
// with Button2 and reading with Button1, so text that appears after the read can only have come
// from the image.
TEST_F(Secrets, NonLatinHiddenTextRoundTripsAsOneUndoableStep) {
    const QString text = QString::fromUtf8("Привет, мир\n東京 ✓");
    hiddenText([&](TfrmHiddenText& dialog) {
        // The capacity label starts with the byte count formatted by the current locale, so digit
        // grouping follows the user's settings.
        EXPECT_TRUE(dialog.Label3->text().startsWith(
            QLocale().toString(qlonglong(vst::dialogs::hiddenTextSpace(active()->document())))));
        dialog.Memo1->setPlainText(text);
        dialog.Button2->click();
        dialog.Memo1->clear();
        dialog.Button1->click();
        EXPECT_EQ(dialog.Memo1->toPlainText(), text);
    });
    // No message box was shown, so the write succeeded.
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(active()->document().isModified());
    // Hiding text changes no channel by more than one level.
    EXPECT_LE(vst::test::maxRgbaDiff(background(*active()), original), 1);
    active()->document().undo();
    // A single undo removes the hidden text completely, so the write was recorded as exactly one
    // step.
    EXPECT_FALSE(vst::dialogs::readHiddenText(active()->document()));
}

TEST_F(Secrets, TextBeyondTheCapacityIsRefusedAndNothingChanges) {
    const auto space = vst::dialogs::hiddenTextSpace(active()->document());
    // Requiring real room makes the refusal below come from the text's size and not from an image
    // that can hold nothing.
    ASSERT_GT(space, 100);
    hiddenText([&](TfrmHiddenText& dialog) {
        // `space` characters of U+4E2D take three times `space` bytes in UTF-8, which is well over
        // the capacity.
        dialog.Memo1->setPlainText(QString(int(space), QChar(0x4E2D))); // three bytes each
        dialog.Button2->click();
    });
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_TRUE(presenter.shown[0].text.startsWith("The text needs"));
    // Neither modified nor undoable: the refusal comes before anything is written or recorded.
    EXPECT_FALSE(active()->document().isModified());
    EXPECT_FALSE(active()->document().canUndo());
}

TEST_F(Secrets, ReadingAnImageWithoutHiddenTextSaysSo) {
    hiddenText([&](TfrmHiddenText& dialog) {
        dialog.Button1->click();
        // Reading an image with nothing hidden leaves the memo empty and reports this through one
        // message.
        EXPECT_TRUE(dialog.Memo1->toPlainText().isEmpty());
    });
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "This image holds no hidden text.");
}

TEST_F(Secrets, EncryptionRoundTripsDetectsAWrongPasswordAndUndoes) {
    // The non-ASCII letters and the trailing blank check that the password is used exactly as
    // typed.
    const QString password = QString::fromUtf8("pässwörd ");
    withPassword(&vst::dialogs::AuxiliaryActions::ActionEncryptExecute, password);
    ASSERT_TRUE(presenter.shown.empty());
    const ie::Bitmap encrypted = background(*active());
    // A change of more than 100 levels in some channel shows that the pixels are scrambled, not
    // just lightly altered.
    EXPECT_GT(vst::test::maxRgbaDiff(encrypted, original), 100);
    EXPECT_TRUE(active()->document().isModified());
    EXPECT_TRUE(vst::dialogs::isImageEncrypted(active()->document()));

    // The password without its trailing blank is another password.
    withPassword(&vst::dialogs::AuxiliaryActions::ActionDecryptExecute, password.trimmed());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "The password is wrong: the image was not decrypted.");
    // A diff of 0 against the encrypted pixels shows the wrong password left the image untouched.
    EXPECT_EQ(vst::test::maxRgbaDiff(background(*active()), encrypted), 0);

    withPassword(&vst::dialogs::AuxiliaryActions::ActionDecryptExecute, password);
    // The count is still 1, so the correct password adds no message; the result is within one
    // level of the original.
    EXPECT_EQ(presenter.shown.size(), 1u);
    EXPECT_LE(vst::test::maxRgbaDiff(background(*active()), original), 1);
    active()->document().undo(); // the decryption
    active()->document().undo(); // the encryption
    // Decryption and encryption are two separate undo steps, and undoing both gives the original
    // back exactly, with a diff of 0.
    EXPECT_EQ(vst::test::maxRgbaDiff(background(*active()), original), 0);
}

TEST_F(Secrets, ABlankPasswordIsRefusedAndCancelChangesNothing) {
    // A password of blanks only is refused with a message; the Tag stays 0, no undo step is
    // recorded and the pixels are unchanged.
    withPassword(&vst::dialogs::AuxiliaryActions::ActionEncryptExecute, "   ");
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "Please specify a password!");
    EXPECT_EQ(aux().encryptDialog().Tag, 0);
    EXPECT_FALSE(active()->document().canUndo());
    EXPECT_EQ(vst::test::maxRgbaDiff(background(*active()), original), 0);
}

TEST_F(Secrets, ALayeredImageAsksBeforeMergingAndCancelKeepsIt) {
    auto& layers = active()->document().layers();
    // Inserting a second image layer at index 1 makes the document layered, which triggers the
    // merge question.
    layers.insert(1, std::make_unique<ie::ImageLayer>(vst::test::photoLike(10, 10)));
    // The queued Cancel answers the merge question. The password dialog is then never shown, which
    // shownDialogs 0 confirms, and both layers remain.
    presenter.answers = { vst::app::mrCancel };
    withPassword(&vst::dialogs::AuxiliaryActions::ActionEncryptExecute, "secret");
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_TRUE(presenter.shown[0].text.endsWith("Do you want to continue and merge all layers?"));
    EXPECT_EQ(shownDialogs, 0);
    EXPECT_EQ(layers.count(), 2);
    // Answering Yes merges the two layers into one and then encrypts the result.
    presenter.answers = { vst::app::mrYes };
    withPassword(&vst::dialogs::AuxiliaryActions::ActionEncryptExecute, "secret");
    EXPECT_EQ(layers.count(), 1);
    EXPECT_TRUE(vst::dialogs::isImageEncrypted(active()->document()));
}

} // namespace
