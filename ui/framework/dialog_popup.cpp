// The dialog and its buttons.
#include "ui/framework/dialog_popup.h"

#include <algorithm>

#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"

namespace quorvel {

void DialogButton::Awake() {
    if (!button) button = GetComponent<Button>();
    if (button) button->onClick.Add(this, &DialogButton::Click);
    // Saved before SetColours can put dark ink on the label, so a later dialog with a darker
    // accent gets the label's own colour back.
    if (label) labelColour_ = label->color();
}

void DialogButton::Init(Ref<DialogPopup> newOwner, int newIndex) {
    owner = std::move(newOwner);
    index = newIndex;
}

void DialogButton::SetColours(Color normal, Color accent) {
    // Starts from the default block, so whatever else the button's own block held is replaced too.
    ColorBlock block = ColorBlock::defaultColorBlock();
    block.normalColor = normal;
    block.highlightedColor = accent;
    block.pressedColor = accent;
    if (button) button->SetColors(block);
    if (background) background->SetColor(accent);
    // Weighted brightness of the accent, alpha ignored: yellow (1, 1, 0) gives 0.9278 and takes
    // dark ink, while pure green gives 0.7152 and keeps the label's own colour.
    const float luminance = 0.2126f * accent.r + 0.7152f * accent.g + 0.0722f * accent.b;
    if (label) label->SetColor(luminance > 0.8f ? kDarkInk : labelColour_);
}

void DialogButton::SetLabel(const std::string& text) {
    if (label) label->SetText(text);
}

void DialogButton::Click() {
    if (owner) owner->OnButton(index);
}

void DialogPopup::OnShow(const ScreenArgsRef& args) {
    ScreenBase::OnShow(args);
    const DialogArgs* dialog = args ? args->Read<DialogArgs>(ArgKeys::kDialog) : nullptr;
    if (!dialog) {
        GameLog::Error("dialog shown without its content");
        // Makes OnButton ignore presses and currentArgs return null, so the previous dialog's
        // callback cannot run from this one.
        hasArgs_ = false;
        return;
    }
    // A copy, so the labels and the callback stay valid however long the caller keeps its
    // arguments.
    current_ = *dialog;
    hasArgs_ = true;
    ApplyKind(current_.kind);

    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    // Without a catalogue (tools, tests) the buttons keep their accents untinted.
    const Color normal = catalog ? catalog->GetColor(kButtonPalette) : Color(1, 1, 1, 1);
    const Ref<DialogPopup> self = Ref<DialogPopup>::FromThis(this);
    // A caller's short lists show the slot plainly instead of reading past their end.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Ref<DialogButton>& slot = buttons[i];
        if (!slot) continue;
        if (static_cast<int>(i) >= current_.buttonCount) {
            slot->gameObject().SetActive(false);
            continue;
        }
        // Activated before it is coloured: a button that first wakes here has to save its label's
        // colour in Awake before SetColours changes it.
        slot->gameObject().SetActive(true);
        slot->Init(self, static_cast<int>(i));
        slot->SetColours(normal, i < current_.colours.size() ? current_.colours[i] : normal);
        slot->SetLabel(i < current_.labels.size() ? current_.labels[i] : std::string());
    }
    if (panel && !panelHeights.empty()) {
        // Two buttons pick row 1. With three heights, five buttons are held to row 2, and a count
        // of 0 gives -1, raised to row 0. The check for an empty list matters, as the upper bound
        // would otherwise be -1, below the lower one.
        const int row = std::clamp(current_.buttonCount - 1, 0, static_cast<int>(panelHeights.size()) - 1);
        const Vector3 p = panel->localPosition();
        panel->SetLocalPosition({p.x, panelHeights[static_cast<std::size_t>(row)], 0.0f});
    }
    if (messageText) messageText->SetText(current_.text);
    if (PlatformInfo::Is(PlatformInfo::kController))
        for (const Ref<Selectable>& s : gameObject().GetComponentsInChildren<Selectable>())
            s->SetTransition(SelectableTransition::None);
}

void DialogPopup::OnButton(int index) {
    // A dialog without a callback is allowed and its buttons do nothing; calling an empty
    // std::function would throw.
    if (!hasArgs_ || !current_.callback) return;
    // Held while it runs: the callback may show another dialog, which replaces current_.
    std::function<void(int)> callback = current_.callback;
    callback(index);
}

void DialogPopup::ApplyKind(int kind) {
    if (!icon) return;
    for (const DialogIconEntry& entry : icons)
        if (entry.kind == kind) icon->SetSprite(entry.sprite);
}

}  // namespace quorvel
