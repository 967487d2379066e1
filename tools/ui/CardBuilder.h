// Builds a tool card's rows (numeric edits with slider buttons, lists, colour buttons) bound to
// the tool-settings fields, and keeps what refilling and translating the card needs.
#pragma once

#include "app/OptionFields.h"

#include <QStringList>
#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace vst::tools {

class TFormTrackBar;
class TFormToolSizeAdjustment;
class TFormToolAngleAdjustment;

/// What the cards need from their owner.
struct CardHost {
    bool& SkipChangeEvent;
    /// A control changed a field: push the fields into the active view's tool.
    std::function<void()> changed;
    /// A numeric edit got the focus (EdCellSizeEnter).
    std::function<void()> editEntered;
    /// Asks for a colour; none when cancelled.
    std::function<std::optional<app::TColor>(app::TColor current)> pickColor;
    TFormTrackBar& trackBar;
    TFormToolSizeAdjustment& sizePopup;
    TFormToolAngleAdjustment& anglePopup;
};

/// The bindings of every card: filling controls from fields and translating their texts.
class CardBindings {
public:
    /// Copies every field into its control (callers hold SkipChangeEvent).
    void fill() const;
    /// Sets every text in the current language.
    void translate() const;
    std::vector<std::function<void()>> fillers, translators;
};

/// Adds rows to one card (or sub-card) in a two- or three-column grid.
class CardBuilder {
public:
    CardBuilder(QWidget* card, CardHost& host, CardBindings& bindings);

    /// A numeric edit accepting [min, max] with a slider over [sliderMin, sliderMax] beside it
    /// (none when sliderMax <= sliderMin). `onValue` runs after the field took a valid value.
    QLineEdit* numeric(const char* name, const char* label, int& field, int min, int max,
        int sliderMin, int sliderMax, std::function<void()> onValue = {});
    /// "Size: " width "X" height, both accepting [min, max], with the size pop-up.
    void sizePair(
        const char* widthName, const char* heightName, int& width, int& height, int min, int max);
    /// A numeric edit with the angle pop-up.
    QLineEdit* angle(const char* name, const char* label, int& field, int min, int max);
    /// A fixed list; `translated` items pass through Translate.
    QComboBox* list(const char* name, const char* label, QStringList items, int& field,
        bool translated = true, std::function<void()> onValue = {});
    /// A list of names (tips, textures) kept in a text field.
    QComboBox* names(const char* name, const char* label, const QStringList& items, QString& field);
    /// A colour button.
    QToolButton* color(const char* name, const char* label, app::TColor& field,
        std::function<void()> onValue = {});
    QPushButton* button(const char* name, const char* text, std::function<void()> onClick);
    /// A stack of sub-cards, one per item of a list; the shown one follows `index`.
    QStackedWidget* subcards(const char* name, int count, const int& index);
    /// `widget` across a whole row.
    void wide(QWidget* widget);
    /// A translated note across the row.
    QLabel* note(const char* name, const char* text);
    /// The grid's next row.
    int row() const { return m_row; }
    /// Names the label of `buddy`, for the enabling rules that find it by name.
    void nameLabelOf(const QWidget* buddy, const char* name);

private:
    QLabel* label(const char* text, QWidget* buddy);
    QToolButton* sliderButton(const char* editName);
    static void apply(CardHost& host, const std::function<void()>& onValue);

    QWidget* m_card;
    QGridLayout* m_grid;
    CardHost& m_host;
    CardBindings& m_bindings;
    int m_row = 0;
};

/// Translates a label text the way the cards do: a trailing ":" (and space) is kept out of the
/// lookup and added back.
QString translateLabel(const QString& english);

} // namespace vst::tools
